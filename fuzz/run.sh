#!/usr/bin/env bash
# Runs every fuzzer of fuzz/ for SECONDS (default 20) each, in parallel, starting from its corpus in
# fuzz/corpus/<target>/ (read only: new finds go to a scratch folder). A crash, a leak or a hang (an input
# taking over 10 s) fails the run and leaves the input as crash-*, leak-* or timeout-* in the current folder.
#   fuzz/run.sh [SECONDS]        needs the targets built: TUMBRA_FUZZ_BUILD (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TUMBRA_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-20}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

pids=() names=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  mkdir -p "$scratch/$name"
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "${dict[@]}" "$scratch/$name" "$root/fuzz/corpus/$name" >"$scratch/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "${names[$i]}: $(grep -m1 'stat::number_of_executed_units' "$scratch/${names[$i]}.log" | awk '{print $2}') runs, no finding"
  else
    echo "${names[$i]}: FAILED"
    tail -n 40 "$scratch/${names[$i]}.log"
    status=1
  fi
done
exit $status
