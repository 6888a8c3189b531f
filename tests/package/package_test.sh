#!/usr/bin/env bash
# The Debian package: builds it from the built tree (argument 1), checks what it holds and
# what it depends on, unpacks it with dpkg-deb -x into a temporary root (the machine stays
# untouched), starts the unpacked program offscreen with a fresh HOME and an empty content
# folder, ends it with SIGTERM and checks that it wrote its files into the user's data folder
# and nothing under the prefix.
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/tomeshel_*.deb)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Dependencies come from the libraries the program links.
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libqt6widgets6 libqt6network6 libssl3; do
  case "$depends" in *"$library"*) ;; *) fail "Depends lacks $library" ;; esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tomeshel usr/share/tomeshel/image/newicon.png \
    usr/share/tomeshel/image/splash.png usr/share/applications/tomeshel.desktop \
    usr/share/icons/hicolor/scalable/apps/tomeshel.svg; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/tomeshel.png" ] ||
    fail "the package lacks the ${size}x${size} icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/tomeshel.desktop" ||
    fail "the desktop entry is not valid"
fi

# --version and --help answer without a display.
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tomeshel" --version)"
[ "$version" = "tomeshel $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed '$version'"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tomeshel" --help |
  grep -q -- "--version" || fail "--help names no --version"

# A fresh user with an empty content folder where the reading app keeps it under Wine.
home="$work/home"
login="$(id -un)"
mkdir -p "$home/.wine/drive_c/users/$login/OneDrive/Documents/My Kindle Content"
before="$(cd "$root" && find . -printf '%p %s %T@\n' | sort)"

env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/tomeshel" \
  >"$work/run.log" 2>&1 &
pid=$!
# The lock is taken once the program listens for the request to end.
data="$home/.local/share/tomeshel"
for _ in $(seq 1 600); do
  [ -e "$data/tomeshel.lock" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the program ended by itself"; }
  sleep 0.1
done
[ -e "$data/tomeshel.lock" ] || fail "the program did not start within a minute"
kill -TERM "$pid"
status=0
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "the program did not end within a minute of SIGTERM"; fi
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$work/run.log" >&2; fail "the program ended with status $status"; }

# The settings hold the window and the content folder; the shelf file is there, empty as the
# user has no shelf yet.
[ -s "$data/tomeshel.ini" ] || fail "$data/tomeshel.ini was not written"
[ -f "$data/tomeshel.dat" ] || fail "$data/tomeshel.dat was not written"
iconv -f UTF-16LE -t UTF-8 "$data/tomeshel.ini" | grep -q "^content-path = $home/" ||
  fail "the settings name no content folder in the home folder"
for folder in data thumb; do
  [ -d "$data/$folder" ] || fail "$data/$folder was not made"
done
[ ! -e "$data/tomeshel.lock" ] || fail "the lock was left behind"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private to the user"
after="$(cd "$root" && find . -printf '%p %s %T@\n' | sort)"
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the program wrote under the prefix"; }
echo "package test: passed"
