#!/usr/bin/env bash
# How evenly a windowed run shows its frames, under Xvfb (the figures of docs/performance.md):
#
#   bench/pacing.sh [BUILD_DIR] [WIDTHxHEIGHT]     (defaults: build, 1280x800)
#
# Runs the bench program's windowed pacing benchmark three times on a virtual display of that size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
size=${2:-1280x800}
command -v xvfb-run >/dev/null || { echo "pacing.sh: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 ${size}x24" "$build/tumbra_bench" --benchmark_filter=BM_WindowedPacing \
  --benchmark_repetitions=3 | grep -E '^(BM_|-|Benchmark)'
