// Headless rendering speed: virtual seconds of a 22050 Hz sample played and
// rendered to 44100 Hz audio per wall-clock second, through the speaker and
// through a parallel-port DAC. Target: at least 200 times real time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <span>

#include "editor/sound/playback.hpp"
#include "host/quiet_host.hpp"
#include "pc/pc.hpp"

namespace {

// Accepts audio but only counts the samples it is handed, so the machine renders its output
// without playing any sound.
class RenderingHost final : public host::QuietHost {
 public:
  bool WantsAudio() const override { return true; }
  void AudioOut(pc::Pc&, std::span<const std::int16_t> samples) override { rendered += samples.size(); }
  std::size_t rendered = 0;
};

void PlayOneSecond(benchmark::State& state, std::uint16_t port) {
  constexpr std::uint16_t kRate = 22050;
  RenderingHost host;
  pc::Pc machine(host);
  tov::SoundEngine engine;
  tov::BuildVolumeTable(engine, 100);
  tov::SetOutputPort(engine, port);
  tov::SampleSlot slot;
  // Fills 22050 bytes at linear 0x20000 (segment 0x2000 times 16, the far pointer passed to
  // PlaySample) with a 441 Hz sine: 22050 / 441 = 50 bytes per period, and 128 ± 60 keeps every
  // byte within 68..188.
  for (std::uint32_t i = 0; i < kRate; ++i) {
    const double v = 128 + 60 * std::sin(2 * std::numbers::pi * 441.0 * i / kRate);
    machine.memory().Write8(0x20000 + i, static_cast<std::uint8_t>(std::lround(v)));
  }
  double virtual_seconds = 0;
  for (auto _ : state) {
    // Elapsed virtual time is measured from the machine's own clock, so each iteration adds the
    // length of the played sample, not the wall time it took.
    const std::uint64_t start = machine.Now();
    tov::PlaySample(machine, engine, slot, tov::PlayRange{pc::FarPtr{0x2000, 0}, kRate, kRate, false});
    // Renders whatever audio is still pending, so every iteration delivers all of its samples
    // before the clock is read.
    machine.FlushAudio();
    virtual_seconds += static_cast<double>(machine.Now() - start) / pc::kTimerClockHz;
  }
  // kIsRate divides the summed virtual seconds by the elapsed wall seconds, giving how many times
  // faster than real time the rendering ran.
  state.counters["x_real_time"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
  // Keeps the sample count in use so the rendering behind it is not optimised away.
  benchmark::DoNotOptimize(host.rendered);
}

void BM_RenderSpeaker22050(benchmark::State& state) { PlayOneSecond(state, tov::kSpeakerPort); }
void BM_RenderParallelDac22050(benchmark::State& state) { PlayOneSecond(state, 0x378); }
void BM_RenderSoundBlaster22050(benchmark::State& state) { PlayOneSecond(state, tov::kSoundBlasterPort); }

BENCHMARK(BM_RenderSpeaker22050)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderParallelDac22050)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSoundBlaster22050)->Unit(benchmark::kMillisecond);

}  // namespace
