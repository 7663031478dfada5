#!/usr/bin/env bash
# Installs the Debian packages a build needs (only those missing) and configures the build once. Sourced by
# play.sh, which installs and builds only the game, and by test.sh, which adds the tests' tools and turns the
# tests on (TUMBRA_TESTS=ON).
set -euo pipefail

TUMBRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TUMBRA_BUILD="${TUMBRA_BUILD:-$TUMBRA_ROOT/build}"
TUMBRA_ASAN_BUILD="${TUMBRA_ASAN_BUILD:-$TUMBRA_ROOT/build-asan}"
TUMBRA_FUZZ_BUILD="${TUMBRA_FUZZ_BUILD:-$TUMBRA_ROOT/build-fuzz}"

# What the game itself is built from.
tumbra_game_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev nlohmann-json3-dev
)
# What only the tests need: GoogleTest, Google Benchmark, clang and libFuzzer for the fuzzers, the menu
# entry's validator for the install test, and an X server with a window manager for the window check.
tumbra_test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  desktop-file-utils
  xvfb openbox xdotool x11-utils
)

# Installs those of the packages named that are missing.
tumbra_install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# TUMBRA_WERROR=ON (test.sh sets it) makes every warning an error. Unset, the build folder keeps what it has, so
# that ./play.sh after ./test.sh does not change the flags and rebuild everything.
tumbra_werror() {
  if [ -n "${TUMBRA_WERROR:-}" ]; then echo "-DTUMBRA_WERROR=$TUMBRA_WERROR"; fi
}

# TUMBRA_TESTS=ON (test.sh sets it) builds the tests and benchmarks. Unset, a new build folder has none and one
# that has them keeps them.
tumbra_tests() {
  if [ -n "${TUMBRA_TESTS:-}" ]; then echo "-DTUMBRA_TESTS=$TUMBRA_TESTS"; fi
}

tumbra_build() {
  if [ ! -f "$TUMBRA_BUILD/CMakeCache.txt" ]; then
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(tumbra_werror) $(tumbra_tests)
  else
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_BUILD" $(tumbra_werror) $(tumbra_tests) >/dev/null
  fi
  cmake --build "$TUMBRA_BUILD" -j"$(nproc)" "$@"
}

# Everything again under AddressSanitizer and UndefinedBehaviorSanitizer.
tumbra_build_sanitized() {
  if [ ! -f "$TUMBRA_ASAN_BUILD/CMakeCache.txt" ]; then
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_ASAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBRA_SANITIZE=ON \
      $(tumbra_werror) $(tumbra_tests)
  else
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_ASAN_BUILD" $(tumbra_werror) $(tumbra_tests) >/dev/null
  fi
  cmake --build "$TUMBRA_ASAN_BUILD" -j"$(nproc)" "$@"
}

# The libFuzzer targets of fuzz/, built with clang (the fuzzers need none of the tests).
tumbra_build_fuzzers() {
  if [ ! -f "$TUMBRA_FUZZ_BUILD/CMakeCache.txt" ]; then
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBRA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++-14 $(tumbra_werror) -DTUMBRA_TESTS=OFF
  else
    cmake -S "$TUMBRA_ROOT" -B "$TUMBRA_FUZZ_BUILD" $(tumbra_werror) -DTUMBRA_TESTS=OFF >/dev/null
  fi
  local targets=()
  for f in "$TUMBRA_ROOT"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
  cmake --build "$TUMBRA_FUZZ_BUILD" -j"$(nproc)" --target "${targets[@]}" "$@"
}
