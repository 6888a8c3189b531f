#!/usr/bin/env bash
# Checks when the Windows dependencies are taken from the shared folder of built archives and
# when they are built from source: each case makes a shared folder, asks for one dependency
# folder and compares what happened with what should.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../scripts/windows-deps-shared.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

want_folder=qt-6.4.2+dfsg-5883851570

# Packs a folder named $2 (with its marker) into $1/$2.tar.gz and lists its checksum.
pack() {
  local shared="$1" folder="$2" src="$work/pack.$RANDOM"
  mkdir -p "$src/$folder/lib" "$shared"
  echo "built" >"$src/$folder/lib/libQt6Core.a"
  touch "$src/$folder/.complete"
  tar -czf "$shared/$folder.tar.gz" -C "$src" "$folder"
  (cd "$shared" && sha256sum "$folder.tar.gz" >>SHA256SUMS)
  rm -rf "$src"
}

# Each case prepares $shared; "taken" expects the folder unpacked, anything else is a word the
# one-line reason must contain, with the cache left without the folder.
setup_matching() { pack "$1" "$want_folder"; }
setup_wrong_checksum() {
  pack "$1" "$want_folder"
  # The first digit made another: 0 becomes 1, anything else 0.
  sed -i 's/^0/x/; s/^[1-9a-f]/0/; s/^x/1/' "$1/SHA256SUMS"
}
setup_other_key() { pack "$1" qt-6.4.2+dfsg-0123456789; }
setup_other_version() { pack "$1" qt-6.4.3+dfsg-5883851570; }
setup_missing_folder() { :; }
setup_unlisted() { pack "$1" "$want_folder"; : >"$1/SHA256SUMS"; }
setup_no_sums_file() { pack "$1" "$want_folder"; rm "$1/SHA256SUMS"; }
setup_no_marker() {
  local src="$work/nomark"
  mkdir -p "$src/$want_folder" "$1"
  tar -czf "$1/$want_folder.tar.gz" -C "$src" "$want_folder"
  (cd "$1" && sha256sum "$want_folder.tar.gz" >SHA256SUMS)
}
setup_extra_entry() {
  local src="$work/extra"
  mkdir -p "$src/$want_folder" "$src/elsewhere" "$1"
  touch "$src/$want_folder/.complete"
  tar -czf "$1/$want_folder.tar.gz" -C "$src" "$want_folder" elsewhere
  (cd "$1" && sha256sum "$want_folder.tar.gz" >SHA256SUMS)
}
setup_truncated() {
  pack "$1" "$want_folder"
  head -c 40 "$1/$want_folder.tar.gz" >"$1/short" && mv "$1/short" "$1/$want_folder.tar.gz"
  (cd "$1" && sha256sum "$want_folder.tar.gz" >SHA256SUMS)
}

cases=(
  "matching        taken"
  "wrong_checksum  checksum"
  "other_key       another"
  "other_version   another"
  "missing_folder  shared folder"
  "unlisted        no checksum"
  "no_sums_file    no checksum"
  "no_marker       .complete"
  "extra_entry     .complete"
  "truncated       unpacked"
)
for row in "${cases[@]}"; do
  read -r name expected <<<"$row"
  shared="$work/$name/shared"
  cache="$work/$name/cache"
  mkdir -p "$cache"
  "setup_$name" "$shared"
  why=""
  if why=$(shared_archive_check "$shared" "$want_folder") &&
    why=$(shared_archive_unpack "$shared" "$want_folder" "$cache"); then
    outcome=taken
  else
    outcome="$why"
  fi
  if [ "$expected" = taken ]; then
    [ "$outcome" = taken ] || fail "$name: not taken: $outcome"
    [ -f "$cache/$want_folder/.complete" ] && [ -f "$cache/$want_folder/lib/libQt6Core.a" ] ||
      fail "$name: the folder is not in the cache"
  else
    case "$outcome" in *"$expected"*) ;; *) fail "$name: expected '$expected', got '$outcome'" ;; esac
    [ "$(echo "$outcome" | wc -l)" -eq 1 ] || fail "$name: the reason is not one line"
    [ ! -e "$cache/$want_folder" ] || fail "$name: a folder was left in the cache"
  fi
  [ -z "$(ls -A "$cache" | grep -v "^$want_folder\$")" ] || fail "$name: leftovers in the cache"
done

# The version `apt-get source` would unpack, from the file names it prints.
versions=(
  "qt6-base|'http://x/qt6-base_6.4.2%2bdfsg-10.dsc' qt6-base_6.4.2+dfsg-10.dsc 5 SHA256:a|6.4.2+dfsg"
  "openssl|'u' openssl_3.0.20.orig.tar.gz 1 a\n'u' openssl_3.0.20-1~deb12u1.dsc 2 b|3.0.20"
  "libjpeg-turbo|'u' libjpeg-turbo_1:2.1.5-2.dsc 3 c|2.1.5"
  "native|'u' native_1.2.dsc 3 c|1.2"
  "qt6-base|'u' qt6-base-extra_1.0-1.dsc 3 c|"
  "qt6-base||"
)
for row in "${versions[@]}"; do
  IFS='|' read -r pkg listing expected <<<"$row"
  got=$(printf '%b\n' "$listing" | dsc_upstream_version "$pkg") || got=""
  [ "$got" = "$expected" ] || fail "version of $pkg from '$listing': '$got', expected '$expected'"
done

uri=$(printf '%s\n' "'http://m/o/openssl_3.0.22.orig.tar.gz' openssl_3.0.22.orig.tar.gz 1 a" \
  "'http://m/o/openssl_3.0.22-1%7edeb12u2.dsc' openssl_3.0.22-1~deb12u2.dsc 2 b" | dsc_uri openssl)
[ "$uri" = "http://m/o/openssl_3.0.22-1%7edeb12u2.dsc" ] || fail "address of the .dsc: '$uri'"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all cases passed"
