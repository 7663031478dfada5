#!/usr/bin/env bash
# Remakes the README's two pictures from headless runs of the game, so that they follow the art:
#
#   scripts/readme_pictures.sh [BUILD_DIR]     (default: build)
#
# docs/images/title.png: the title screen, its big runner breaking a brick; docs/images/level.png: level 6 in
# play, the runner leaping toward the cake, from the level's replay.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$root/docs/images
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

"$build/tumbra" --headless --data-dir "$scratch/title" --frames 150 --screenshot "150:$out/title.png" >/dev/null

# Level 6 from its replay, as docs/replays.md runs it: its header names the options and the settings file.
replay=$root/replays/level06.txt
read -r -a options <<<"$(sed -n 's/^# options: *//p' "$replay" | head -1)"
mkdir -p "$scratch/level"
sed -n 's/^# settings: *//p' "$replay" | head -1 | tr -d '\n' >"$scratch/level/settings.json"
"$build/tumbra" --headless "${options[@]}" --data-dir "$scratch/level" --input "$replay" --frames 250 \
  --screenshot "250:$out/level.png" >/dev/null
echo "readme_pictures: $out/title.png $out/level.png"
