#!/usr/bin/env bash
# Builds what the Windows program links (Qt, OpenSSL, libjpeg-turbo, GoogleTest) from Debian's
# source packages with MinGW-w64, into a cache folder outside the work tree. Each dependency goes
# into a folder of its own named by its source version and by this script's recipe for it, so a
# second run finds everything built and only prints where it is.
#
# Before fetching any source it learns the version each dependency would be built from (from
# the package index) and, when the shared folder holds that very folder packed by this script
# on another machine, with its checksum listed, unpacks it instead of building.
#
# Prints the CMake prefix path (the dependency folders joined by ";") on its last line; with
# --sources, only fetches the source packages and prints their folder.
# TOMESHEL_WINDOWS_DEPS chooses the cache folder (default ~/.cache/tomeshel-windows-deps).
# TOMESHEL_WINDOWS_DEPS_SHARED chooses the shared folder (default ../shared/windows-deps beside
# the project); TOMESHEL_WINDOWS_DEPS_FROM_SOURCE=1 leaves it aside and builds from source.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TOMESHEL_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/tomeshel-windows-deps}"
shared="${TOMESHEL_WINDOWS_DEPS_SHARED:-$(dirname "$root")/shared/windows-deps}"
from_source="${TOMESHEL_WINDOWS_DEPS_FROM_SOURCE:-}"
. "$root/scripts/windows-deps-shared.sh"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="$(nproc)"
mkdir -p "$cache/src"

log() { echo "windows-deps: $*" >&2; }

# The host packages the cross build needs: the compilers, Debian's host Qt for moc/rcc/uic,
# the GoogleTest sources, and what the dependency builds call.
bash "$root/scripts/setup-windows.sh" >&2

# Adds a deb-src entry for the suites the machine installs from, once, so `apt-get source` works.
ensure_deb_src() {
  if apt-get source --print-uris -qq libjpeg-turbo >/dev/null 2>&1; then return; fi
  local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  local list=/etc/apt/sources.list.d/tomeshel-deb-src
  log "adding deb-src entries in $list.*"
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    for f in /etc/apt/sources.list.d/*.sources; do
      sed 's/^Types: deb$/Types: deb-src/' "$f"; echo
    done | $sudo tee "$list.sources" >/dev/null
  fi
  grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
    | sed 's/^deb /deb-src /' | $sudo tee "$list.list" >/dev/null || true
  $sudo apt-get update -qq
}

# Unpacks a Debian source package (with Debian's patches) into $cache/src and prints its folder.
# A version whose files are gone from the mirror falls back to the suite's own.
fetch_source() {
  local pkg="$1"
  (
    cd "$cache/src"
    if ! ls -d ./*/debian/changelog 2>/dev/null | xargs -r grep -l "^$pkg " >/dev/null 2>&1; then
      apt-get source -qq "$pkg" >&2 2>/dev/null || apt-get source -qq "$pkg/$(suite)" >&2
    fi
  )
  for d in "$cache/src"/*/; do
    if [ -f "$d/debian/changelog" ] && head -1 "$d/debian/changelog" | grep -q "^$pkg "; then
      echo "${d%/}"; return
    fi
  done
  log "no source for $pkg"; exit 1
}

suite() { . /etc/os-release; echo "$VERSION_CODENAME"; }

recipe_key() { declare -f "$1" | sha256sum | cut -c1-10; }

# Builds one dependency with the function "build_<name>" unless its folder exists already.
# The function gets its source folder and the (temporary) install prefix.
built_prefixes=()
build_dep() {
  local name="$1" version="$2" src="$3"
  local prefix="$cache/$name-$version-$(recipe_key "build_$name")"
  if [ ! -f "$prefix/.complete" ]; then
    log "building $name $version (log: $cache/$name.log)"
    local start=$SECONDS
    # A build folder left by a run that failed or was stopped is built on, not started anew.
    rm -rf "$prefix.partial"
    mkdir -p "$cache/build-$name"
    # A subshell of its own, so that the recipe stops at its first failing command.
    local rc=0
    set +e
    (set -e; "build_$name" "$src" "$prefix.partial") >"$cache/$name.log" 2>&1
    rc=$?
    set -e
    if [ $rc -ne 0 ]; then
      tail -40 "$cache/$name.log" >&2
      log "building $name failed"
      exit 1
    fi
    touch "$prefix.partial/.complete"
    rm -rf "$prefix"
    mv "$prefix.partial" "$prefix"
    rm -rf "$cache/build-$name"
    log "built $name in $((SECONDS - start)) s"
  fi
  built_prefixes+=("$prefix")
}

cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "$@"
}

build_openssl() {
  local src="$1" prefix="$2"
  cp -a "$src/." "$cache/build-openssl/"
  cd "$cache/build-openssl"
  ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$prefix" \
    --libdir=lib no-shared no-tests no-engine no-module no-legacy
  make -j"$jobs" build_libs
  make install_dev
}

build_libjpeg() {
  local src="$1" prefix="$2"
  cmake_cross -S "$src" -B "$cache/build-libjpeg" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  cmake --build "$cache/build-libjpeg" --parallel "$jobs"
  cmake --install "$cache/build-libjpeg"
}

build_googletest() {
  local src="$1" prefix="$2"
  cmake_cross -S "$src" -B "$cache/build-googletest" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON
  cmake --build "$cache/build-googletest" --parallel "$jobs"
  cmake --install "$cache/build-googletest"
}

# Qt with only what the program and its tests use: Core, Gui, Widgets, Network (local sockets),
# Test; the windows and offscreen platform plugins, the JPEG image plugin, the Windows styles.
# Images, fonts and text shaping use Qt's bundled libraries. Debian's source leaves out the
# tablet header (wintab.h) that the windows plugin's tablet support needs, so that is off.
build_qt() {
  local src="$1" prefix="$2"
  cmake_cross -S "$src" -B "$cache/build-qt" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_USE_CCACHE=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_directwrite3=OFF -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_dynamicgl=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_icu=OFF -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF \
    -DFEATURE_zstd=OFF \
    -DFEATURE_brotli=OFF -DFEATURE_libproxy=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF
  cmake --build "$cache/build-qt" --parallel "$jobs"
  cmake --install "$cache/build-qt"
}

# The upstream version fetch_source will unpack, learnt without downloading the source: the
# package index's own when the mirror has its files (asked for the .dsc's head alone), else the
# suite's, as fetch_source falls back.
source_version() {
  local pkg="$1" uris uri
  uris=$(apt-get source --print-uris -qq "$pkg" 2>/dev/null) || uris=""
  if uri=$(dsc_uri "$pkg" <<<"$uris") && curl -sfI --max-time 30 -o /dev/null "$uri"; then
    dsc_upstream_version "$pkg" <<<"$uris"
    return
  fi
  apt-get source --print-uris -qq "$pkg/$(suite)" 2>/dev/null | dsc_upstream_version "$pkg"
}

# Uses the folder this recipe builds of $version when the cache folder has it, or unpacks it
# from the shared folder when that holds it; otherwise says in one line why it will be built.
take_built() {
  local name="$1" version="$2"
  local folder why
  folder="$name-$version-$(recipe_key "build_$name")"
  if [ -f "$cache/$folder/.complete" ]; then
    built_prefixes+=("$cache/$folder")
    return 0
  fi
  if [ -n "$from_source" ]; then
    log "$name $version: building from source, as TOMESHEL_WINDOWS_DEPS_FROM_SOURCE asks"
    return 1
  fi
  if why=$(shared_archive_check "$shared" "$folder") &&
    why=$(shared_archive_unpack "$shared" "$folder" "$cache"); then
    log "$name $version: taken from the shared cache ($shared/$folder.tar.gz)"
    built_prefixes+=("$cache/$folder")
    return 0
  fi
  log "$name $version: building from source: $why"
  return 1
}

# One dependency built from a Debian source package: taken built when it can be, else fetched
# and built.
source_dep() {
  local name="$1" pkg="$2"
  local version="" src
  if version=$(source_version "$pkg"); then
    if take_built "$name" "$version"; then return; fi
  else
    log "$name: the package index names no source version of $pkg: building from source"
  fi
  src=$(fetch_source "$pkg")
  build_dep "$name" "$(basename "$src" | sed "s/^$pkg-//")" "$src"
}

ensure_deb_src

# --sources: only the source packages (for the licences the packages ship), unpacked into
# $cache/src, whose path is printed; dependencies taken from the shared folder come without.
if [ "${1:-}" = "--sources" ]; then
  for pkg in qt6-base openssl libjpeg-turbo; do fetch_source "$pkg" >/dev/null; done
  echo "$cache/src"
  exit 0
fi

source_dep qt qt6-base
source_dep openssl openssl
source_dep libjpeg libjpeg-turbo
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
take_built googletest "$gtest_version" || build_dep googletest "$gtest_version" /usr/src/googletest

(IFS=';'; echo "${built_prefixes[*]}")
