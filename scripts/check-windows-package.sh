#!/usr/bin/env bash
# Checks the Windows packages as a user would, under Wine on a virtual display:
#  - the installer, run silently in a fresh Wine prefix, installs a program that answers
#    --version, with a Start menu entry and an uninstaller;
#  - the portable zip, unzipped into a folder, starts with no settings, finds the content
#    folder in the prefix's Documents on its own, fetches a book from a local stand-in for the
#    store over TLS (its authority trusted through the system's store), is closed through the
#    window manager, and leaves the book's data file, its cover and its settings behind.
# The fetching copy is the portable folder's tomeshel-demo.exe (the same program, pointed at
# the local store by demo-store.txt).
# Makes the packages first (scripts/package-windows.sh) and the local store in build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
packages="$(bash "$root/scripts/package-windows.sh" | tail -2)"
zip_file="$(sed -n 1p <<<"$packages")"
setup_file="$(sed -n 2p <<<"$packages")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-windows/CMakeCache.txt")"
bash "$root/scripts/setup.sh" >/dev/null
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target local_store_server make_demo_library >/dev/null

fail() { echo "package check: $*" >&2; exit 1; }
source "$root/scripts/wine-session.sh"
wine_session_folder tomeshel-package-check
wine_session_display 1280x900
wine_session_prefix
user_folder="$WINEPREFIX/drive_c/users/$(id -un)"

# The installer, silently.
wine "$setup_file" /S >/dev/null 2>&1 || fail "the installer failed"
installed="$user_folder/AppData/Local/Programs/tomeshel"
for file in tomeshel.exe uninstall.exe installed.txt image/newicon.png platforms/qwindows.dll \
    translations/qtbase_ja.qm; do
  [ -f "$installed/$file" ] || fail "the installed copy lacks $file"
done
ls "$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/"*.lnk >/dev/null 2>&1 ||
  fail "the installer made no Start menu entry"
answer="$(wine "$installed/tomeshel.exe" --version 2>/dev/null | tr -d '\r')"
[ "$answer" = "tomeshel $version" ] || fail "the installed program answered --version with '$answer'"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tomeshel' \
  /v UninstallString >/dev/null 2>&1 || fail "the uninstaller is not listed among the programs"
# The uninstaller removes the program and leaves what the program wrote for the user.
kept="$user_folder/AppData/Local/tomeshel"
mkdir -p "$kept/data"
echo "shelves" >"$kept/tomeshel.dat"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
uninstalled() { [ ! -e "$installed/tomeshel.exe" ] && [ ! -e "$installed/uninstall.exe" ]; }
wait_for 30 uninstalled || fail "the uninstaller left the program"
[ "$(cat "$kept/tomeshel.dat")" = "shelves" ] || fail "the uninstaller removed the user's files"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tomeshel' \
  >/dev/null 2>&1; then fail "the uninstaller is still listed"; fi
echo "package check: installer and uninstaller fine ($answer)"

# The portable copy, with a library in the prefix's Documents: books fetched beforehand and
# their shelves beside the program, some books still at the local store.
portable="$work/portable"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$zip_file")
program="$portable/tomeshel-$version-win64"
[ -d "$program/data" ] && [ -d "$program/thumb" ] || fail "the zip lacks data\\ or thumb\\"
mkdir -p "$work/store"
"$root/build/tests/support/local_store_server" --root "$work/store" --ca-out "$work/ca.pem" \
  >"$work/store.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q '^localhost:' "$work/store.log" || fail "the local store did not start"
host="$(head -1 "$work/store.log" | tr -d '\r')"
content="$user_folder/Documents/My Kindle Content"
"$root/build/app/make_demo_library" --program "$work/library" --content "$content" \
  --store "$work/store" --host "$host" >/dev/null
cp -r "$work/library/data/." "$program/data/"
cp -r "$work/library/thumb/." "$program/thumb/"
cp "$work/library/tomeshel.dat" "$program/"
cp "$root/build-windows/demo/tomeshel-demo.exe" "$program/"
printf 'store-host = %s\r\nimage-host = %s\r\n' "$host" "$host" >"$program/demo-store.txt"
wine "$root/build-windows/tests/support/trust_authority.exe" "$(winepath -w "$work/ca.pem")" ||
  fail "the local store's authority could not be trusted"
waiting="$(ls "$work/store/dp" | wc -l)"
[ "$waiting" -gt 0 ] || fail "no book is waiting at the store"

wine "$program/tomeshel-demo.exe" >"$work/run.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
fetched_one() {
  local id
  for id in $(ls "$work/store/dp"); do
    if grep -q '^title = ' "$program/data/$id/data.txt" 2>/dev/null &&
      [ -s "$program/thumb/$id.jpg" ]; then
      return 0
    fi
  done
  return 1
}
wait_for 120 fetched_one || { cat "$work/run.log" >&2; fail "no book was fetched within 2 minutes"; }
window_shown() { wmctrl -l | grep -q 'とめしぇる'; }
wait_for 30 window_shown ||
  { wmctrl -l >&2 || true; cat "$work/run.log" >&2; fail "no window titled とめしぇる"; }
wmctrl -c 'とめしぇる'
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 60 ended || fail "the program did not end within a minute of its window's close"
# The settings (UTF-16) name the content folder found in the prefix's Documents.
settings="$(iconv -f UTF-16 -t UTF-8 "$program/tomeshel.ini" 2>/dev/null | tr -d '\r')" ||
  fail "the settings file was not written"
expected="content-path = C:\\users\\$(id -un)\\Documents\\My Kindle Content"
grep -qixF "$expected" <<<"$settings" ||
  { echo "$settings" >&2; fail "the settings do not name the content folder it should have found"; }
[ -s "$program/tomeshel.dat" ] || fail "the shelf file is gone"
echo "package check: portable copy fine (found its content folder, fetched a book, saved)"
