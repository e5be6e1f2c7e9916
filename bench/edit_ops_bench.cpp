// Speed of the byte walks behind Echo, Resample and the volume change on a
// 512 KB sample, each set against memcpy over the same number of bytes (the
// larger of what the operation reads and what it writes). Target: memcpy_ratio >= 0.25, that is, no
// operation takes more than four times as long as copying its output.
//
// Each operation runs on a fresh copy of the sample; only the operation is
// timed (manual time), and memcpy_ratio = memcpy time / operation time. Both
// are measured in this thread's CPU time, so other work on a shared machine
// does not tilt the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "bench/bench_timing.hpp"
#include "editor/edit/byte_map.hpp"
#include "editor/edit/echo.hpp"
#include "editor/edit/resample.hpp"
#include "editor/edit/volume_table.hpp"

namespace {

using bench_support::Bytes;

constexpr std::size_t kSampleBytes = 512 * 1024;

Bytes ToneSample(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double v = 128 + 100 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050.0);
    bytes[i] = static_cast<std::uint8_t>(std::lround(v));
  }
  return bytes;
}

void TimeAgainstMemcpy(benchmark::State& state, const Bytes& sample, std::size_t working_bytes,
                       std::size_t walked_bytes, const std::function<void(Bytes&)>& operation) {
  bench_support::TimeAgainstMemcpy(state, sample, working_bytes, walked_bytes, operation);
  state.counters["vectorised_lookup"] = tov::MapBytesIsVectorised() ? 1 : 0;
  state.counters["vectorised_walks"] = tov::ResampleWalksAreVectorised() ? 1 : 0;
}

void BM_ApplyVolumeTable(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const tov::VolumeTable table = tov::VolumeTableFor(75);
  TimeAgainstMemcpy(state, sample, kSampleBytes, kSampleBytes,
                    [&](Bytes& bytes) { tov::ApplyVolumeTable(bytes, table, 0x00, 0x80); });
}
BENCHMARK(BM_ApplyVolumeTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One echo, delay in bytes as the argument: the sample grows by it.
void BM_MixSingleEcho(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const auto delay = static_cast<std::uint32_t>(state.range(0));
  const tov::VolumeTable table = tov::VolumeTableFor(75);
  TimeAgainstMemcpy(state, sample, kSampleBytes + delay, kSampleBytes + delay,
                    [&](Bytes& bytes) { tov::MixSingleEcho(bytes, delay, table, 0x00); });
}
BENCHMARK(BM_MixSingleEcho)->Arg(11025)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Three repeats at 75, 55 and 35 percent, each one sample length apart.
void BM_AppendEchoRepeats(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  constexpr auto kDelay = static_cast<std::uint32_t>(kSampleBytes + 1);
  constexpr std::size_t kGrown = kSampleBytes + 3 * std::size_t{kDelay};
  TimeAgainstMemcpy(state, sample, kGrown, kGrown - kSampleBytes, [&](Bytes& bytes) {
    tov::AppendEchoRepeats(bytes, static_cast<std::uint32_t>(kSampleBytes), kDelay, 3, 75, 20, 0x00);
  });
}
BENCHMARK(BM_AppendEchoRepeats)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Lowering the rate: the arguments are the old and the new rate.
void BM_DecimateInPlace(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const tov::RatePlan plan = tov::PlanRateChange(kSampleBytes, static_cast<std::uint16_t>(state.range(0)),
                                                 static_cast<std::uint16_t>(state.range(1)));
  TimeAgainstMemcpy(state, sample, kSampleBytes, kSampleBytes,
                    [&](Bytes& bytes) { tov::DecimateInPlace(bytes, plan.step); });
}
BENCHMARK(BM_DecimateInPlace)
    ->Args({22050, 11025})
    ->Args({22050, 16000})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Raising the rate of the 512 KB sample: the arguments are the old and the
// new rate; 11000 -> 11025 is the case whose step is rounded down.
void BM_StretchInPlace(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const tov::RatePlan plan = tov::PlanRateChange(kSampleBytes, static_cast<std::uint16_t>(state.range(0)),
                                                 static_cast<std::uint16_t>(state.range(1)));
  TimeAgainstMemcpy(state, sample, plan.new_length_bytes, plan.new_length_bytes, [&](Bytes& bytes) {
    tov::StretchInPlace(bytes, static_cast<std::uint32_t>(kSampleBytes), plan.step);
  });
}
BENCHMARK(BM_StretchInPlace)
    ->Args({11025, 22050})
    ->Args({11000, 11025})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The walks without vector instructions, as processors without 64-byte
// byte permutes run them (no target for these; for comparison only).
void BM_DecimateInPlacePortable(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const tov::RatePlan plan = tov::PlanRateChange(kSampleBytes, 22050, 11025);
  TimeAgainstMemcpy(state, sample, kSampleBytes, kSampleBytes,
                    [&](Bytes& bytes) { tov::DecimateInPlacePortable(bytes, plan.step); });
}
BENCHMARK(BM_DecimateInPlacePortable)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StretchInPlacePortable(benchmark::State& state) {
  const Bytes sample = ToneSample(kSampleBytes);
  const tov::RatePlan plan = tov::PlanRateChange(kSampleBytes, 11025, 22050);
  TimeAgainstMemcpy(state, sample, plan.new_length_bytes, plan.new_length_bytes, [&](Bytes& bytes) {
    tov::StretchInPlacePortable(bytes, static_cast<std::uint32_t>(kSampleBytes), plan.step);
  });
}
BENCHMARK(BM_StretchInPlacePortable)->UseManualTime()->Unit(benchmark::kMicrosecond);
