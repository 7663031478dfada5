#!/usr/bin/env bash
# Builds Tumbra (installing what is missing first) and starts the game. Options go to the game: ./play.sh --help
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
tumbra_install_missing "${tumbra_game_packages[@]}"
tumbra_build --target tumbra
exec "$TUMBRA_BUILD/tumbra" "$@"
