#!/usr/bin/env bash
# Builds everything a second time into build-asan/ (clang, -O1, AddressSanitizer with leak
# checks and UndefinedBehaviorSanitizer, the first report ends the program) together with
# the fuzz targets, and runs every test there.
#
# Environment: JOBS (parallel build jobs, default all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
bash "$root/scripts/setup.sh"
source "$root/scripts/sanitizer-env.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTOMESHEL_BUILD_FUZZERS=ON -DTOMESHEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
