#!/usr/bin/env bash
# Sets up, cross-builds for Windows and runs every test under Wine, less the cases named in
# tests/windows-excluded.txt. Each run uses a throw-away Wine prefix.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build-windows.sh"

prefix="$(mktemp -d /tmp/tomeshel-wine.XXXXXX)"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers at the prefix's first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The DLLs beside the executables: Qt's and the compiler's runtime, as Windows paths.
WINEPATH="$(sed 's|^|Z:|; s|/|\\|g' "$root/build-windows/dll-folders.txt" | paste -sd ';')"
export WINEPATH
# Wine keeps variables named QT_* from Windows programs; WINEQT_* arrive without "WINE".
export WINEQT_QPA_PLATFORM=offscreen
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\opentype\ipafont-gothic'
wine wineboot --init >/dev/null 2>&1
ctest --test-dir "$root/build-windows" --output-on-failure --parallel "$(nproc)" --timeout 1200
