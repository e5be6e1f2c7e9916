#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs the whole test
# suite: once in the optimised Release build (build-release/), once with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-san/), then the
# loader fuzz target for a fixed number of runs. Here, unlike in a user's
# build, every compiler warning is an error (TOV_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOV_WERROR=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release --output-on-failure -j "$jobs"

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOV_SANITIZE=ON -DTOV_BENCH=OFF -DTOV_WERROR=ON
cmake --build build-san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  ./scripts/fuzz.sh --runs 20000
fi
echo "All tests passed."
