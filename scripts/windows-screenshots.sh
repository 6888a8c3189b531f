#!/usr/bin/env bash
# Screenshots of the portable Windows copy under Wine, at one display scaling, as a user sees
# them: the first start with an empty content folder, the main window with a library of
# fetched books on two shelves, the same list by series, the settings dialog and the version
# dialog.
#
#   bash scripts/windows-screenshots.sh [DPI [SCREEN]]
#
# DPI is Windows' setting (96 = 100 %, 144 = 150 %, 192 = 200 %; default 96); SCREEN the
# virtual display's size (default: 1600x1100 scaled by DPI/96). The pictures land in
# build-windows/screenshots/<what>-<DPI>.png. Makes the zip first (scripts/package-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dpi="${1:-96}"
screen="${2:-$((1600 * dpi / 96))x$((1100 * dpi / 96))}"
out="$root/build-windows/screenshots"
bash "$root/scripts/install-packages.sh" xdotool x11-apps imagemagick wmctrl openbox xvfb
zip_file="$(bash "$root/scripts/package-windows.sh" | tail -2 | sed -n 1p)"
cmake --build "$root/build" --target make_demo_library >/dev/null
mkdir -p "$out"

fail() { echo "screenshots: $*" >&2; exit 1; }
source "$root/scripts/wine-session.sh"
wine_session_folder tomeshel-screenshots
wine_session_display "$screen"
wine_session_prefix
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -w
content="$WINEPREFIX/drive_c/users/$(id -un)/Documents/My Kindle Content"
mkdir -p "$work/portable" "$content"
(cd "$work/portable" && unzip -q "$zip_file")
program="$(ls -d "$work/portable"/tomeshel-*-win64)"

screen_shot() { sleep "$2"; xwd -root -silent | convert xwd:- "$out/$1-$dpi.png"; }
# A dialog is taken from its own window: in Xvfb's root picture its inside stays black.
dialog_shot() {
  sleep "$2"
  xwd -id "$(xdotool search --name "$3" | head -1)" -silent | convert xwd:- "$out/$1-$dpi.png"
}
close_program() {
  wmctrl -c 'とめしぇる' || true
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}

# The first start, with the reading app's folder there but empty.
wine "$program/tomeshel.exe" >/dev/null 2>&1 &
pid=$!
screen_shot empty 6
close_program "$pid"

# Books fetched beforehand, on two shelves; those still at the store go, so nothing waits.
"$root/build/app/make_demo_library" --program "$work/library" --content "$content" \
  --store "$work/store" --host localhost:1 >/dev/null
cp -r "$work/library/data/." "$program/data/"
cp -r "$work/library/thumb/." "$program/thumb/"
cp "$work/library/tomeshel.dat" "$program/"
for id in $(ls "$work/store/dp"); do rm -rf "$content/$id"*; done
wine "$program/tomeshel.exe" >/dev/null 2>&1 &
pid=$!
screen_shot main 8
window="$(xdotool search --name 'とめしぇる' | head -1)"
xdotool windowactivate "$window" 2>/dev/null || true
xdotool key alt+c; sleep 0.5; xdotool key c
dialog_shot settings 4 '環境設定'
wmctrl -c '環境設定' || true
sleep 1
xdotool windowactivate "$window" 2>/dev/null || true
xdotool key alt+v
dialog_shot version 4 'バージョン'
wmctrl -c 'バージョン' || true
sleep 1
# The list by series (Ctrl+G), switched back before the close.
xdotool windowactivate "$window" 2>/dev/null || true
xdotool key ctrl+g
screen_shot series 3
xdotool key ctrl+g
sleep 1
close_program "$pid"
ls "$out"/*-"$dpi".png
