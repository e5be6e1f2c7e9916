#!/usr/bin/env bash
# Builds the loader fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs it on the seed corpus
# in fuzz/corpus/. New inputs it finds go to build-fuzz/corpus/, never into
# the seed corpus.
#
#   scripts/fuzz.sh --runs N      run N inputs (default 20000)
#   scripts/fuzz.sh --seconds N   run for N seconds
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20000
seconds=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N | --seconds N]" >&2; exit 2 ;;
  esac
done

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOV_FUZZ=ON -DTOV_TESTS=OFF -DTOV_BENCH=OFF -DTOV_WERROR=OFF >/dev/null
cmake --build build-fuzz --target loader_fuzz -j "$(nproc)"

mkdir -p build-fuzz/corpus
limit=(-runs="$runs")
if [ -n "$seconds" ]; then
  limit=(-max_total_time="$seconds")
fi
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/fuzz/loader_fuzz "${limit[@]}" -max_len=16384 -print_final_stats=1 \
  build-fuzz/corpus fuzz/corpus
