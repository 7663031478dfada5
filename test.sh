#!/usr/bin/env bash
# Builds Tumbra (installing what is missing first) and runs every test: the normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer over its whole corpus and a short
# search of a fixed seed and number of runs (TUMBRA_FUZZ_RUNS, default 4000). Needs no
# display and no sound device. Arguments go to both ctest runs (e.g. -R Shell); TUMBRA_QUICK=1 runs only the
# normal build's tests.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
tumbra_install_missing "${tumbra_game_packages[@]}" "${tumbra_test_packages[@]}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export TUMBRA_WERROR="${TUMBRA_WERROR:-ON}" TUMBRA_TESTS=ON

tumbra_build
(cd "$TUMBRA_BUILD" && ctest --output-on-failure -j"$(nproc)" "$@")
[ "${TUMBRA_QUICK:-0}" = 1 ] && exit 0

# Any finding stops the test with a report; leaks count as findings.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
tumbra_build_sanitized
(cd "$TUMBRA_ASAN_BUILD" && ctest --output-on-failure -j"$(nproc)" "$@")

tumbra_build_fuzzers
"$TUMBRA_ROOT/fuzz/run.sh" "${TUMBRA_FUZZ_RUNS:-4000}"
