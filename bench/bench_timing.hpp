#pragma once
// Timing shared by the benchmarks: this thread's CPU time (so that other work
// on a shared machine does not tilt a ratio), the time of a memcpy, and an
// operation timed against memcpy over the bytes it walks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace bench_support {

using Bytes = std::vector<std::uint8_t>;

// The CPU time this thread has used, in seconds.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Mean seconds of one memcpy of `count` bytes between two warm buffers.
inline double MemcpySeconds(std::size_t count) {
  Bytes from(count);
  for (std::size_t i = 0; i < count; ++i) from[i] = static_cast<std::uint8_t>(i * 3);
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

// Runs `operation` on a fresh copy of `sample` (in a buffer of
// `working_bytes`) each iteration, timing only the operation (manual time),
// and sets memcpy_ratio = time of a memcpy of `walked_bytes` / time of the
// operation.
inline void TimeAgainstMemcpy(benchmark::State& state, const Bytes& sample, std::size_t working_bytes,
                              std::size_t walked_bytes, const std::function<void(Bytes&)>& operation) {
  const double memcpy_seconds = MemcpySeconds(walked_bytes);
  Bytes work(working_bytes);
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * walked_bytes));
  state.counters["memcpy_ratio"] = memcpy_seconds / mean_seconds;
}

}  // namespace bench_support
