#!/usr/bin/env bash
# Builds Tumbra (installing what is missing first) and runs every test. Needs no display and no sound device.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
tumbra_install_missing
tumbra_build
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cd "$TUMBRA_BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
