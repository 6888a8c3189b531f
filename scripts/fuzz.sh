#!/usr/bin/env bash
# Runs the fuzz targets built by scripts/test-sanitized.sh, each for SECONDS seconds (default
# 30), from the seeds in fuzz/corpus/ with the markers of fuzz/markers.dict. What a run learns
# is kept in build-asan/fuzz-work/ for the next run; an input that finds a fault is saved in
# build-asan/fuzz-findings/<target>/ and ends the script with a failure.
#
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(page_parser_fuzz book_data_file_fuzz shelf_data_file_fuzz settings_file_fuzz
           response_split_fuzz cover_loader_fuzz catalogue_fuzz start_index_fuzz kept_notes_fuzz)
fi
source "$root/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen

for target in "${targets[@]}"; do
  program="$build/fuzz/$target"
  if [ ! -x "$program" ]; then
    echo "fuzz: $program is missing; run scripts/test-sanitized.sh first" >&2
    exit 1
  fi
  work="$build/fuzz-work/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$work" "$findings"
  inputs=("$work" "$root/fuzz/corpus/$target")
  if [ -d "$root/fuzz/findings/$target" ]; then inputs+=("$root/fuzz/findings/$target"); fi
  echo "fuzz: $target for ${seconds}s"
  # -timeout: one input that takes longer than this counts as a hang.
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/markers.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
    "${inputs[@]}" 2>"$build/fuzz-work/$target.log" || {
      tail -n 60 "$build/fuzz-work/$target.log" >&2
      echo "fuzz: $target found a fault; the input is in $findings/" >&2
      exit 1
    }
  grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-work/$target.log" || true
done
