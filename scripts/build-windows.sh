#!/usr/bin/env bash
# Cross-builds the program and its tests for 64-bit Windows into build-windows/ (after
# installing what it needs and building the dependencies into their cache, once). Targets
# given as arguments are built instead of everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(bash "$root/scripts/windows-deps.sh" | tail -1)"
openssl_prefix="$(tr ';' '\n' <<<"$deps" | grep '/openssl-')"
cmake -S "$root" -B "$root/build-windows" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DOPENSSL_ROOT_DIR="$openssl_prefix" -DOPENSSL_USE_STATIC_LIBS=ON \
  -DTOMESHEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-windows" --parallel "$(nproc)" ${1:+--target "$@"}
# Where the DLLs the executables need are, for running them (scripts/test-windows.sh).
{
  tr ';' '\n' <<<"$deps" | grep '/qt-' | sed 's|$|/bin|'
  dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
  dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)"
} >"$root/build-windows/dll-folders.txt"
