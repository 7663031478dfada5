#!/usr/bin/env bash
# The game's own output, as the player would hear it: each replay played in real time with sound, through
# SDL's "disk" audio driver, which writes what the device is given (32-bit float stereo) to a file at the
# device's rate. Then every capture is read back: samples at full scale, the peak, and the limiter's own line.
#
#   bench/mix_capture.sh [BUILD_DIR] [REPLAY...]   (default: the twenty level replays and the whole game's)
#
# The replays run side by side (a real-time play takes the play's own length: over three minutes for the
# whole game). The window is SDL's dummy video driver unless DISPLAY is set. Needs python3-numpy.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
replays=("$@")
if [[ ${#replays[@]} -eq 0 ]]; then
  replays=("$root"/replays/level??.txt "$root/replays/whole_game.txt")
fi
out=$build/bench-results/mix
rm -rf "$out"
mkdir -p "$out"
[[ -n ${DISPLAY:-} ]] || export SDL_VIDEODRIVER=dummy

for r in "${replays[@]}"; do
  name=$(basename "$r" .txt)
  mkdir -p "$out/$name.data"
  settings=$(sed -n 's/^# settings: //p' "$r")
  [[ -z $settings || $settings == none ]] || printf '%s' "$settings" > "$out/$name.data/settings.json"
  read -r -a options <<< "$(sed -n 's/^# options: //p' "$r")"
  last=$(grep -v '^#' "$r" | awk 'NF { f = $1 } END { print f + 0 }')
  # The last input, then time for a win sound (2.25 s) and the next screen.
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" \
    "$build/tumbra" "${options[@]}" --input "$r" --assets "$root/assets" --data-dir "$out/$name.data" \
    --frames $((last + 240)) \
    > "$out/$name.log" 2>&1 &
done
wait

/usr/bin/python3 - "$out" <<'EOF'
import glob, os, re, sys
import numpy as np
total = full = 0
for raw in sorted(glob.glob(os.path.join(sys.argv[1], '*.raw'))):
    x = np.fromfile(raw, dtype='<f4')
    a = np.abs(x)
    n = int((a >= 1.0).sum())
    total += len(x) // 2
    full += n
    log = open(raw[:-4] + '.log').read()
    lim = re.search(r'limiter: (.*)', log)
    print(f'{os.path.basename(raw)[:-4]:12} {len(x) / 2 / 44100:6.1f} s  peak {20 * np.log10(a.max() + 1e-12):6.2f} dBFS'
          f'  at full scale {n}  {lim.group(1) if lim else "limiter: never acted"}')
print(f'all: {total / 44100:.1f} s of output, {full} samples at full scale')
EOF
