// Speed of Back, Zero and Two2one on a 512 KB sample, each set against
// memcpy over the same bytes. Target: memcpy_ratio >= 0.5, that is, no
// operation takes more than twice as long as copying the bytes it writes.
//
// Each operation runs on a fresh copy of the sample; only the operation is
// timed (manual time, this thread's CPU time), and memcpy_ratio = memcpy
// time / operation time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "editor/edit/mix_ops.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSampleBytes = 512 * 1024;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Bytes Sawtooth(std::size_t length, int step) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<int>(i) * step);
  return bytes;
}

// Mean seconds of one memcpy of `count` bytes between two buffers.
double MemcpySeconds(std::size_t count) {
  const Bytes from = Sawtooth(count, 3);
  Bytes to(count);
  constexpr int kRuns = 200;
  std::memcpy(to.data(), from.data(), count);  // warm both buffers
  const double start = ThreadSeconds();
  for (int run = 0; run < kRuns; ++run) {
    std::memcpy(to.data(), from.data(), count);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (ThreadSeconds() - start) / kRuns;
}

void TimeAgainstMemcpy(benchmark::State& state, const std::function<void(Bytes&)>& operation) {
  const Bytes sample = Sawtooth(kSampleBytes, 7);
  const double memcpy_seconds = MemcpySeconds(kSampleBytes);
  Bytes work(kSampleBytes);
  double total_seconds = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), sample.data(), sample.size());
    const double start = ThreadSeconds();
    operation(work);
    benchmark::ClobberMemory();
    const double seconds = ThreadSeconds() - start;
    state.SetIterationTime(seconds);
    total_seconds += seconds;
  }
  const double mean_seconds = total_seconds / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSampleBytes));
  state.counters["memcpy_ratio"] = memcpy_seconds / mean_seconds;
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
