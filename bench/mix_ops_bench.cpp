// Speed of Back, Zero and Two2one on a 512 KB sample, each set against
// memcpy over the same bytes. Target: memcpy_ratio >= 0.5, that is, no
// operation takes more than twice as long as copying the bytes it writes.
//
// Each operation runs on a fresh copy of the sample; only the operation is
// timed (manual time, this thread's CPU time), and memcpy_ratio = memcpy
// time / operation time.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/bench_timing.hpp"
#include "editor/edit/mix_ops.hpp"

namespace {

using bench_support::Bytes;

constexpr std::size_t kSampleBytes = 512 * 1024;

Bytes Sawtooth(std::size_t length, int step) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<int>(i) * step);
  return bytes;
}

void TimeAgainstMemcpy(benchmark::State& state, const std::function<void(Bytes&)>& operation) {
  bench_support::TimeAgainstMemcpy(state, Sawtooth(kSampleBytes, 7), kSampleBytes, kSampleBytes, operation);
}

void BM_Back512K(benchmark::State& state) {
  TimeAgainstMemcpy(state, [](Bytes& bytes) { tov::ReverseBytes(bytes); });
}
BENCHMARK(BM_Back512K)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Zero512K(benchmark::State& state) {
  TimeAgainstMemcpy(state, [](Bytes& bytes) { tov::SilenceBytes(bytes, 0x80); });
}
BENCHMARK(BM_Zero512K)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A signed 512 KB sample mixed with an unsigned one of 256 KB: half the
// bytes mixed with the source, half with silence.
void BM_Two2one512K(benchmark::State& state) {
  const Bytes source = Sawtooth(kSampleBytes / 2, 5);
  TimeAgainstMemcpy(state, [&](Bytes& bytes) { tov::MixHalves(bytes, 0x80, source, 0x00); });
}
BENCHMARK(BM_Two2one512K)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
