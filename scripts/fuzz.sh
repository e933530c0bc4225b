#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), all at
# once. Fails on any finding; a crashing input is left in build-fuzz/.
#   scripts/fuzz.sh            # the short run CI makes
#   scripts/fuzz.sh 1800       # half an hour each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
  -DRANKVOLD_FUZZ=ON -DRANKVOLD_TESTS=OFF >/dev/null
# Quiet, but a failed build shows why.
if ! cmake --build build-fuzz >build-fuzz/build.log 2>&1; then
  cat build-fuzz/build.log >&2
  exit 1
fi
pids=()
targets=()
for binary in build-fuzz/fuzz/fuzz_*; do
  target=$(basename "$binary")
  [ -x "$binary" ] || continue
  # The kept seeds stay as they are; what a run finds goes to a work corpus.
  mkdir -p "build-fuzz/corpus/$target"
  (cd build-fuzz && "fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 \
      -print_final_stats=1 "corpus/$target" "../fuzz/corpus/$target" \
      >"$target.log" 2>&1) &
  pids+=($!)
  targets+=("$target")
done
failed=0
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$target.log")
    echo "$target: ${runs:-?} executions in ${seconds}s, no finding"
  else
    echo "$target: FINDING, see build-fuzz/$target.log"
    grep -E 'ERROR|SUMMARY|Test unit written' "build-fuzz/$target.log" | head -5
    failed=1
  fi
done
exit $failed
