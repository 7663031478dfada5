#!/usr/bin/env bash
# The fuzz stage, the same on every run. Each fuzzer of fuzz/ first runs every input of its committed corpus
# fuzz/corpus/<target>/ once, then a short search from that corpus with a fixed seed and a fixed number of
# runs (not a time limit), and what it prints is the same on every run of the same code. The fuzzers run in
# parallel. (libFuzzer's own clock still reaches into the search a little, so under load two searches may take
# slightly different paths; nothing on a timer is asked for.)
#
# A crash, a leak, a broken check, a hang or a file left in the temporary folder (a corpus input taking over 10 s, a search running over
# 600 s) fails the run, and its input is added to the corpus (named by its SHA-1), so that every
# later run replays it first: commit it with the fix. Other new inputs the search finds go to a scratch
# folder. Longer searches, by hand: docs/hardening.md.
#   fuzz/run.sh [RUNS]     RUNS searched per fuzzer (default 4000); needs the targets built:
#                          TUMBRA_FUZZ_BUILD (default build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TUMBRA_FUZZ_BUILD:-$root/build-fuzz}"
runs="${1:-4000}"
seed=1
search_limit=600  # seconds for a whole search; a few at most without a hang
if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ]; then
  echo "fuzz/run.sh: RUNS must be a whole number above 0, not '$runs'" >&2
  exit 2
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One fuzzer: the corpus replayed, then the search. Its log is $scratch/NAME.log; its findings land in
# $scratch/NAME/ with the prefix libFuzzer gives them (crash-, leak-, timeout-, oom-).
fuzz_one() {
  local name="$1" bin="$build/fuzz/$1" corpus="$root/fuzz/corpus/$1" out="$scratch/$1"
  local common=(-rss_limit_mb=2048 -artifact_prefix="$out/")
  local dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  mkdir -p "$out/found" "$out/tmp"
  # A temporary folder of its own, which it must leave empty.
  export TMPDIR="$out/tmp"
  local inputs=("$corpus"/*)
  "$bin" "${common[@]}" -timeout=10 "${inputs[@]}" || return 1
  # Nothing on a clock may steer the search: no reloading of the folders on a timer, and no per-input timer
  # (its signal, arriving mid-input, changes what the input covers). A hang is caught from outside instead:
  # SIGABRT makes libFuzzer keep the input it is running, as for a crash.
  local rc=0
  timeout --signal=ABRT "$search_limit" \
    "$bin" "${common[@]}" "${dict[@]}" -seed="$seed" -runs="$runs" -timeout=0 -reload=0 -max_len=65536 \
    -print_final_stats=1 "$out/found" "$corpus" || rc=$?
  [ "$rc" -eq 124 ] && echo "$name: the search ran over ${search_limit} s: a hang; the input it ran is kept"
  [ "$rc" -ne 0 ] && return "$rc"
  local left
  left=$(find "$out/tmp" -mindepth 1 | wc -l)
  if [ "$left" -gt 0 ]; then
    echo "$name: left $left files in the temporary folder: $(ls "$out/tmp")"
    return 1
  fi
}

pids=() names=()
for src in "$root"/fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  fuzz_one "$name" >"$scratch/$name.log" 2>&1 &
  pids+=($!) names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  corpus="$root/fuzz/corpus/$name"
  if wait "${pids[$i]}"; then
    replayed=$(find "$corpus" -maxdepth 1 -type f | wc -l)
    echo "$name: $replayed corpus inputs replayed, $runs runs searched (seed $seed): no finding"
  else
    echo "$name: FAILED"
    tail -n 40 "$scratch/$name.log"
    for f in "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-* "$scratch/$name"/oom-*; do
      [ -f "$f" ] || continue
      sum=$(sha1sum "$f" | cut -d' ' -f1)
      cp "$f" "$corpus/$sum"
      echo "$name: the input is now fuzz/corpus/$name/$sum ($(basename "$f" | cut -d- -f1)); commit it with the fix"
    done
    status=1
  fi
done
exit $status
