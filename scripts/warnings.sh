#!/usr/bin/env bash
# Builds the programs in every build type (Debug, Release, RelWithDebInfo,
# MinSizeRel) with g++ and with clang++, warnings as errors, one build at a
# time in build-warnings/; stops at the first build that warns. Slow: for
# checking a change to the build or a new compiler, not for every change.
#
#   scripts/warnings.sh [--tests]   also build the test programs
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
for pair in gcc:g++ clang:clang++; do
  c_compiler=${pair%%:*}
  compiler=${pair#*:}
  for type in Debug Release RelWithDebInfo MinSizeRel; do
    dir="build-warnings/$compiler-$type"
    echo "== $compiler $type"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_CXX_COMPILER="$compiler" \
      -DTOV_WERROR=ON -DTOV_TESTS="$tests" -DTOV_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$(nproc)"
  done
done
echo "No warnings."
