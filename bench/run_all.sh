#!/usr/bin/env bash
# Every figure of docs/performance.md in one go: the bench program (frame cost beside bare Box2D, drawing beside
# plain SDL, level builds, in-process start-up), then the whole program: start-up to the first frame drawn, and
# peak memory and headless speed over the whole-game replay, and the pacing of a windowed run under Xvfb.
#
#   bench/run_all.sh [BUILD_DIR]     (default: build; configure it with -DCMAKE_BUILD_TYPE=RelWithDebInfo)
#
# TUMBRA_BENCH_FILTER=REGEX runs only those benchmarks of the bench program; "none" skips it.
#
# Results go to BUILD_DIR/bench-results/. Times on a shared machine are noise unless read as ratios of figures
# taken in the same run: each benchmark times the game and its baseline in turn.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$build/bench-results
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tumbra=$build/tumbra
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

{
  echo "date: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "commit: $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "nproc: $(nproc)"
  echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$out/machine.txt"

filter=${TUMBRA_BENCH_FILTER:-.}
if [[ $filter != none ]]; then
  echo "== bench program"
  "$build/tumbra_bench" --benchmark_filter="$filter" --benchmark_out="$out/bench.json" \
    --benchmark_out_format=json | grep -E '^(BM_|-|Benchmark|Run on|Load)' | tee "$out/bench.txt"
fi

echo "== start-up to the first frame drawn (whole process, a first start each run)"
startup=(--headless --frames 1 --screenshot "1:$scratch/first.png" --data-dir "$scratch/startup")
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 3 --runs 30 --prepare "rm -rf $scratch/startup" \
    --export-json "$out/startup.json" "$tumbra ${startup[*]}" \
    "$tumbra --headless --frames 1 --data-dir $scratch/startup" | tee "$out/startup.txt"
else
  for _ in $(seq 30); do
    rm -rf "$scratch/startup"
    s=$(date +%s%N)
    "$tumbra" "${startup[@]}" >/dev/null
    echo $((($(date +%s%N) - s) / 1000))
  done | sort -n | awk '{a[NR]=$1} END {printf "median %.1f ms, max %.1f ms over %d runs\n", a[int((NR+1)/2)]/1000, a[NR]/1000, NR}' |
    tee "$out/startup.txt"
fi

# The whole-game replay: its header names the options and the settings file to start with.
replay=$root/replays/whole_game.txt
options=()
settings=none
if [[ -f $replay ]]; then
  read -r -a options <<<"$(sed -n 's/^# options: *//p' "$replay" | head -1)"
  settings=$(sed -n 's/^# settings: *//p' "$replay" | head -1)
  script=$replay
else
  # Until it is recorded: every level from the title screen, running right and jumping twice a second until
  # the play ends, then home from the result screen.
  script=$scratch/through_the_levels.txt
  settings='{"bestScore":0,"currentLevel":1,"levels":[],"musicOn":true,"soundOn":true,"unlockedLevels":20}'
  f=60
  tap() { printf '%d touch 1 %s %s began\n%d touch 1 %s %s ended\n' "$1" "$2" "$3" $(($1 + 3)) "$2" "$3"; }
  for n in $(seq 1 20); do
    c=$(((n - 1) % 5)) r=$(((n - 1) / 5))
    tap $f 285 180
    f=$((f + 60))
    tap $f $((165 + 60 * c)) "$(awk "BEGIN {print 107.5 + 55 * $r}")"
    f=$((f + 60))
    echo "$f key right down"
    for j in $(seq 0 30 2400); do printf '%d key up down\n%d key up up\n' $((f + j)) $((f + j + 2)); done
    echo "$((f + 2403)) key right up"
    f=$((f + 2700))
    tap $f 250 260
    f=$((f + 120))
  done >"$script"
  echo "(no replays/whole_game.txt yet: a scripted run through the twenty levels)"
fi
last=$(grep -v '^#' "$script" | awk 'NF {f=$1} END {print f}')
frames=$((last + 600))
prepare() {
  rm -rf "$scratch/game" && mkdir -p "$scratch/game"
  if [[ $settings != none ]]; then printf '%s' "$settings" >"$scratch/game/settings.json"; fi
}
game=(--headless "${options[@]}" --input "$script" --data-dir "$scratch/game" --frames "$frames")

echo "== peak resident memory over the whole game ($frames frames)"
prepare
/usr/bin/time -v "$tumbra" "${game[@]}" >"$scratch/game.log" 2>"$out/whole_game_time.txt"
grep -E 'Maximum resident set size|Elapsed' "$out/whole_game_time.txt" | sed 's/^\t*//' | tee "$out/memory.txt"
# The same with a drawn frame saved every 600 frames, so that the textures of every screen are in memory too.
prepare
shots=()
for s in $(seq 600 600 "$frames"); do shots+=(--screenshot "$s:$scratch/shot.png"); done
/usr/bin/time -v "$tumbra" "${game[@]}" "${shots[@]}" >/dev/null 2>"$scratch/drawn_time.txt"
grep 'Maximum resident set size' "$scratch/drawn_time.txt" | sed 's/^\t*/drawing every 600th frame: /' |
  tee -a "$out/memory.txt"

echo "== headless speed over the whole game, as a multiple of real time (start-up and exit included)"
# By the clock on the wall, and by the processor time the run used: on a loaded machine the second says
# what a quiet one would show.
best= cpu=
for _ in 1 2 3 4 5; do
  prepare
  s=$(date +%s%N)
  /usr/bin/time -f '%U %S' -o "$scratch/cpu.txt" "$tumbra" "${game[@]}" >/dev/null
  ns=$(($(date +%s%N) - s))
  c=$(awk '{printf "%d", ($1 + $2) * 1e9}' "$scratch/cpu.txt")
  if [[ -z $best || $ns -lt $best ]]; then best=$ns; fi
  if [[ -z $cpu || $c -lt $cpu ]]; then cpu=$c; fi
done
awk -v f="$frames" -v ns="$best" -v cpu="$cpu" 'BEGIN {
  printf "%d frames (%.0f s of play at 60 fps) in %.0f ms: %.0f times real time (best of 5)\n",
    f, f / 60, ns / 1e6, (f / 60) / (ns / 1e9)
  printf "processor time %.0f ms: %.0f times real time\n", cpu / 1e6, (f / 60) / (cpu / 1e9) }' |
  tee "$out/speed.txt"

echo "== how evenly a windowed run shows its frames (under Xvfb)"
if command -v xvfb-run >/dev/null; then
  "$root/bench/pacing.sh" "$build" | tee "$out/pacing.txt"
else
  echo "(xvfb-run is missing: skipped)" | tee "$out/pacing.txt"
fi
