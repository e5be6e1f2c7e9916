// The sound chips one by one, each on its own clock and interrupt controller,
// so that a fault in one of them fails here and not only in what the program
// makes of it: the DSP, the DMA controller, the timer and the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pc/audio_mixer.hpp"
#include "pc/dma.hpp"
#include "pc/memory.hpp"
#include "pc/pic.hpp"
#include "pc/port_bus.hpp"
#include "pc/scheduler.hpp"
#include "pc/sound_blaster.hpp"
#include "pc/timer.hpp"

namespace {

class SilentInput final : public pc::AudioInputSource {
 public:
  void Start(std::uint64_t) override {}
  float AverageUntil(std::uint64_t) override { return 0.0F; }
  void Stop() override {}
};

// One set of chips, as the PC wires them, without the PC around them.
class SoundChips : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kBase = 0x220;
  static constexpr int kIrq = 7;
  static constexpr std::uint8_t kIrqBit = 1u << kIrq;

  SoundChips() {
    dma_.ClaimPorts(bus_);
    blaster_.Attach(bus_, pc::SoundBlasterConfig{kBase, kIrq});
  }

  void RunTo(std::uint64_t when_ticks) { scheduler_.AdvanceTo(when_ticks, {}); }

  void Dsp(std::uint8_t byte) { bus_.Out8(kBase + 0x0C, byte); }
  std::uint8_t DspRead() { return bus_.In8(kBase + 0x0A); }

  // DMA channel 1: single mode, memory to device, `count` + 1 bytes from
  // `page`:`address`; `mode_extra` adds auto-initialisation (10h).
  void ProgramChannel1(std::uint8_t page, std::uint16_t address, std::uint16_t count, std::uint8_t mode_extra = 0) {
    bus_.Out8(pc::Dma::kMaskPort, 0x05);
    bus_.Out8(pc::Dma::kFlipFlopPort, 0x00);
    bus_.Out8(pc::Dma::kModePort, static_cast<std::uint8_t>(0x49 | mode_extra));
    bus_.Out8(0x02, static_cast<std::uint8_t>(address & 0xFF));
    bus_.Out8(0x02, static_cast<std::uint8_t>(address >> 8));
    bus_.Out8(0x03, static_cast<std::uint8_t>(count & 0xFF));
    bus_.Out8(0x03, static_cast<std::uint8_t>(count >> 8));
    bus_.Out8(0x83, page);
    bus_.Out8(pc::Dma::kMaskPort, 0x01);
  }

  pc::Memory memory_;
  pc::PortBus bus_;
  pc::Scheduler scheduler_;
  pc::Pic pic_;
  pc::AudioMixer mixer_;
  pc::Dma dma_{memory_};
  SilentInput input_;
  pc::SoundBlaster blaster_{scheduler_, pic_, dma_, mixer_, input_};
};

// --- DSP --------------------------------------------------------------------

TEST_F(SoundChips, DspResetAnswersAAhAndStopsATransfer) {
  ProgramChannel1(0x01, 0x0000, 999);
  Dsp(0x40);
  Dsp(0x00);
  Dsp(0x14);  // a transfer of 1000 bytes
  Dsp(0xE7);
  Dsp(0x03);
  ASSERT_TRUE(blaster_.transferring());
  bus_.Out8(kBase + 0x06, 1);
  EXPECT_FALSE(blaster_.transferring());
  EXPECT_EQ(bus_.In8(kBase + 0x0E) & 0x80, 0);  // nothing to read until reset ends
  bus_.Out8(kBase + 0x06, 0);
  EXPECT_EQ(bus_.In8(kBase + 0x0E) & 0x80, 0x80);
  EXPECT_EQ(DspRead(), 0xAA);
  EXPECT_EQ(bus_.In8(kBase + 0x0E) & 0x80, 0);
}

TEST_F(SoundChips, DspVersionAndIdentification) {
  Dsp(0xE1);
  EXPECT_EQ(DspRead(), 2);
  EXPECT_EQ(DspRead(), 1);
  Dsp(0xE0);
  Dsp(0x5A);
  EXPECT_EQ(DspRead(), 0xA5);
}

TEST_F(SoundChips, DspIsBusyForAMomentAfterEachWrite) {
  RunTo(100);
  Dsp(0xD1);
  EXPECT_EQ(bus_.In8(kBase + 0x0C) & 0x80, 0x80);
  RunTo(100 + pc::SoundBlaster::kBusyTicks);
  EXPECT_EQ(bus_.In8(kBase + 0x0C) & 0x80, 0);
}

// 10h takes one byte for the DAC, heard only while the speaker is on; the
// commands after it are decoded as before (E0h with its argument answers).
TEST_F(SoundChips, DspDirectOutputSetsTheDacAndLeavesCommandDecoding) {
  Dsp(0x10);
  Dsp(0xC0);
  EXPECT_EQ(blaster_.dac().level(), 0.0F);  // speaker off
  Dsp(0xD1);
  EXPECT_EQ(blaster_.dac().level(), 0.5F);  // D1h sounds the last value
  RunTo(10);
  Dsp(0x10);
  Dsp(0x40);
  EXPECT_EQ(blaster_.dac().level(), -0.5F);
  EXPECT_EQ(blaster_.time_constant(), 0);  // 40h was the value, not a command
  Dsp(0xE0);
  Dsp(0x0F);
  EXPECT_EQ(DspRead(), 0xF0);
  blaster_.Detach(bus_);
  EXPECT_EQ(blaster_.In8(kBase + 0x0C), 0xFF);  // no card: nothing answers
  blaster_.Out8(kBase + 0x0C, 0x10);
  blaster_.Out8(kBase + 0x0C, 0x00);
  EXPECT_EQ(blaster_.dac().level(), -0.5F);
}

// A single-cycle transfer of n + 1 bytes at 1,000,000 / (256 - tc) Hz: byte k
// reaches the DAC k sample periods after the command, and the card's
// interrupt is raised with the last byte, not before.
TEST_F(SoundChips, DspSingleCycleTransferMovesNPlusOneBytesAtTheTimeConstantsRate) {
  constexpr std::uint16_t kN = 7;
  constexpr std::uint8_t kTimeConstant = 156;  // 1e6 / 100 = 10000 Hz
  for (std::uint32_t i = 0; i <= kN + 1u; ++i) memory_.Write8(0x12340 + i, static_cast<std::uint8_t>(0x90 + 8 * i));
  ProgramChannel1(0x01, 0x2340, kN);
  Dsp(0xD1);  // the DAC's speaker on
  Dsp(0x40);
  Dsp(kTimeConstant);
  RunTo(1000);
  Dsp(0x14);
  Dsp(static_cast<std::uint8_t>(kN & 0xFF));
  Dsp(static_cast<std::uint8_t>(kN >> 8));
  const std::uint64_t start = scheduler_.Now();
  for (std::uint32_t k = 1; k <= kN + 1u; ++k) {
    // k periods of 256 - tc microseconds, rounded up to the next timer clock.
    const std::uint64_t due = start + (k * (256u - kTimeConstant) * pc::kTimerClockHz + 999'999) / 1'000'000;
    RunTo(due - 1);
    const float before = blaster_.dac().level();
    EXPECT_EQ(pic_.Requests() & kIrqBit, 0) << "byte " << k;
    RunTo(due);
    const std::uint8_t byte = memory_.Read8(0x12340 + k - 1);
    EXPECT_EQ(blaster_.dac().level(), (byte - 128.0F) / 128.0F) << "byte " << k;
    EXPECT_NE(blaster_.dac().level(), before) << "byte " << k;
  }
  EXPECT_EQ(pic_.Requests() & kIrqBit, kIrqBit);
  EXPECT_FALSE(blaster_.transferring());
  // The channel has passed terminal count and masked itself; no byte more.
  EXPECT_TRUE(dma_.Masked(1));
  EXPECT_EQ(dma_.CurrentCount(1), 0xFFFF);
  RunTo(start + 2000);
  EXPECT_EQ(blaster_.dac().level(), (memory_.Read8(0x12340 + kN) - 128.0F) / 128.0F);
  // Reading the status port acknowledges the interrupt.
  bus_.In8(kBase + 0x0E);
  EXPECT_EQ(pic_.Requests() & kIrqBit, 0);
}

TEST_F(SoundChips, DspWaitsWhileTheDmaChannelIsMasked) {
  memory_.Write8(0x10000, 0xC0);
  ProgramChannel1(0x01, 0x0000, 0);
  bus_.Out8(pc::Dma::kMaskPort, 0x05);
  Dsp(0xD1);
  Dsp(0x40);
  Dsp(156);
  Dsp(0x14);
  Dsp(0x00);
  Dsp(0x00);
  RunTo(1000);
  EXPECT_TRUE(blaster_.transferring());
  EXPECT_EQ(blaster_.dac().level(), 0.0F);
  bus_.Out8(pc::Dma::kMaskPort, 0x01);
  RunTo(1200);
  EXPECT_EQ(blaster_.dac().level(), 0.5F);
  EXPECT_FALSE(blaster_.transferring());
  EXPECT_EQ(pic_.Requests() & kIrqBit, kIrqBit);
}

// --- DMA --------------------------------------------------------------------

TEST_F(SoundChips, DmaAddressWrapsInsideItsPageWithoutCarry) {
  memory_.Write8(0x2FFFE, 1);
  memory_.Write8(0x2FFFF, 2);
  memory_.Write8(0x20000, 3);
  memory_.Write8(0x30000, 9);  // where a carry into the page would lead
  memory_.Write8(0x20001, 4);
  ProgramChannel1(0x02, 0xFFFE, 3);
  std::vector<int> got;
  std::uint8_t byte = 0;
  while (dma_.ReadByte(1, byte)) got.push_back(byte);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(dma_.CurrentAddress(1), 0x20002u);
}

TEST_F(SoundChips, DmaTerminalCountIsReportedOnceAndMasksTheChannel) {
  ProgramChannel1(0x01, 0x0000, 1);
  std::uint8_t byte = 0;
  ASSERT_TRUE(dma_.ReadByte(1, byte));
  EXPECT_EQ(bus_.In8(0x08) & 0x02, 0);  // one byte left: no terminal count yet
  ASSERT_TRUE(dma_.ReadByte(1, byte));
  EXPECT_EQ(bus_.In8(0x08) & 0x02, 0x02);
  EXPECT_EQ(bus_.In8(0x08) & 0x02, 0);  // the read cleared it
  EXPECT_TRUE(dma_.Masked(1));
  EXPECT_FALSE(dma_.ReadByte(1, byte));
}

TEST_F(SoundChips, DmaAutoInitialisationReloadsAtTerminalCount) {
  memory_.Write8(0x10100, 7);
  memory_.Write8(0x10101, 8);
  ProgramChannel1(0x01, 0x0100, 1, 0x10);
  std::vector<int> got;
  std::uint8_t byte = 0;
  for (int i = 0; i < 5 && dma_.ReadByte(1, byte); ++i) got.push_back(byte);
  EXPECT_EQ(got, (std::vector<int>{7, 8, 7, 8, 7}));
  EXPECT_FALSE(dma_.Masked(1));
  // Counters read back low byte then high byte through the flip-flop.
  bus_.Out8(pc::Dma::kFlipFlopPort, 0);
  EXPECT_EQ(bus_.In8(0x03), 0x00);  // one byte moved since the reload: count 0
  EXPECT_EQ(bus_.In8(0x03), 0x00);
  EXPECT_EQ(bus_.In8(0x02), 0x01);  // address 0101h
  EXPECT_EQ(bus_.In8(0x02), 0x01);
}

// --- Timer ------------------------------------------------------------------

class TimerChip : public ::testing::Test {
 protected:
  void RunTo(std::uint64_t when_ticks) { scheduler_.AdvanceTo(when_ticks, {}); }
  // The speaker's level at `when_ticks`, as the mixer would receive it.
  float SpeakerAt(std::uint64_t when_ticks) {
    RunTo(when_ticks);
    pit_.RenderTo(when_ticks);
    return pit_.speaker().level();
  }

  pc::Scheduler scheduler_;
  pc::Pic pic_;
  pc::AudioMixer mixer_;
  pc::Pit pit_{scheduler_, pic_, mixer_};
};

TEST_F(TimerChip, Mode0OutputGoesHighCountClocksAfterEachWrite) {
  pit_.Out8(pc::Pit::kPortB, 0x03);  // gate and speaker data
  pit_.Out8(pc::Pit::kControlPort, 0x90);  // channel 2, low byte, mode 0
  RunTo(500);
  pit_.Out8(pc::Pit::kChannel2Port, 40);
  EXPECT_FALSE(pit_.Channel2Output(500));
  EXPECT_FALSE(pit_.Channel2Output(539));
  EXPECT_TRUE(pit_.Channel2Output(540));
  EXPECT_EQ(SpeakerAt(539), 0.0F);
  EXPECT_EQ(SpeakerAt(540), 1.0F);
  EXPECT_EQ(pit_.In8(pc::Pit::kPortB) & 0x20, 0x20);
  // A new count restarts the pulse: low again for that many clocks.
  RunTo(600);
  pit_.Out8(pc::Pit::kChannel2Port, 10);
  EXPECT_EQ(SpeakerAt(609), 0.0F);
  EXPECT_EQ(pit_.In8(pc::Pit::kPortB) & 0x20, 0);
  EXPECT_EQ(SpeakerAt(610), 1.0F);
}

struct SquareCase {
  const char* name;
  std::uint16_t count;
  const char* pattern;  // output from the gate's opening, one letter a clock (H high, L low)
};

// Shown by name (in the test list too), not as the bytes of the struct.
void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.name; }

class TimerSquareWave : public TimerChip, public ::testing::WithParamInterface<SquareCase> {};

// Mode 3: high for the first half of each period (the larger half when the
// count is odd), from the time the gate opens.
TEST_P(TimerSquareWave, Mode3EdgesFollowTheCountFromTheGatesOpening) {
  const SquareCase& c = GetParam();
  pit_.Out8(pc::Pit::kControlPort, 0xB6);  // channel 2, low then high byte, mode 3
  pit_.Out8(pc::Pit::kChannel2Port, static_cast<std::uint8_t>(c.count & 0xFF));
  pit_.Out8(pc::Pit::kChannel2Port, static_cast<std::uint8_t>(c.count >> 8));
  RunTo(1000);
  pit_.Out8(pc::Pit::kPortB, 0x03);
  std::string seen, heard;
  for (std::uint64_t t = 1000; t < 1000 + std::string(c.pattern).size(); ++t) {
    seen += pit_.Channel2Output(t) ? 'H' : 'L';
    heard += SpeakerAt(t) == 1.0F ? 'H' : 'L';
  }
  EXPECT_EQ(seen, c.pattern);
  EXPECT_EQ(heard, c.pattern);
}

INSTANTIATE_TEST_SUITE_P(Counts, TimerSquareWave,
                         ::testing::Values(SquareCase{"even4", 4, "HHLLHHLLHH"}, SquareCase{"odd5", 5, "HHHLLHHHLLH"},
                                           SquareCase{"two", 2, "HLHLHL"}),
                         [](const ::testing::TestParamInfo<SquareCase>& p) { return std::string(p.param.name); });

TEST_F(TimerChip, Channel0RaisesIrq0EveryCountClocksAfterTheCountIsComplete) {
  RunTo(100);
  pit_.Out8(pc::Pit::kControlPort, 0x34);  // channel 0, low then high byte, mode 2
  pit_.Out8(pc::Pit::kChannel0Port, 54);
  RunTo(150);
  EXPECT_EQ(pic_.Requests() & 1, 0);  // the count is not complete yet
  pit_.Out8(pc::Pit::kChannel0Port, 0);
  RunTo(150 + 53);
  EXPECT_EQ(pic_.Requests() & 1, 0);
  RunTo(150 + 54);
  EXPECT_EQ(pic_.Requests() & 1, 1);
  pic_.Lower(0);
  RunTo(150 + 107);
  EXPECT_EQ(pic_.Requests() & 1, 0);
  RunTo(150 + 108);
  EXPECT_EQ(pic_.Requests() & 1, 1);
  EXPECT_EQ(pit_.Channel0PeriodTicks(), 54u);
}

// --- Mixer ------------------------------------------------------------------

class MixerPulse : public ::testing::Test {
 protected:
  // One output sample, in timer clocks: 1,193,182 / 44,100 = 27.06.
  static std::uint64_t SampleStart(std::uint64_t k) {
    return (k * pc::kTimerClockHz + pc::kAudioRateHz - 1) / pc::kAudioRateHz;
  }
  // What a level of 1.0 held for `units` (timer clocks x output rate) adds to
  // one output sample after silence, in output units.
  static long Area(std::uint64_t units) {
    return std::lround(static_cast<double>(units) / pc::kTimerClockHz * pc::AudioMixer::kOutputScale);
  }
  std::vector<std::int16_t> RenderPulse(std::uint64_t from_ticks, std::uint64_t to_ticks) {
    pc::LevelChannel& channel = mixer_.AddChannel(pc::MakePassThroughFilter());
    channel.Set(from_ticks, 1.0F);
    channel.Set(to_ticks, 0.0F);
    std::vector<std::int16_t> out;
    mixer_.Render(SampleStart(200), out);
    return out;
  }
  pc::AudioMixer mixer_;
};

TEST_F(MixerPulse, APulseInsideOneSampleContributesExactlyItsArea) {
  const std::uint64_t begin = SampleStart(100) + 5;
  const auto out = RenderPulse(begin, begin + 10);  // 10 clocks, under half a sample
  ASSERT_EQ(out.size(), 200u);
  EXPECT_EQ(out[99], 0);
  EXPECT_EQ(out[100], Area(10 * pc::kAudioRateHz));
  // Where the pulse lies inside the sample does not matter.
  pc::AudioMixer other;
  pc::LevelChannel& channel = other.AddChannel(pc::MakePassThroughFilter());
  channel.Set(begin + 8, 1.0F);
  channel.Set(begin + 18, 0.0F);
  std::vector<std::int16_t> moved;
  other.Render(SampleStart(200), moved);
  EXPECT_EQ(moved, out);
}

TEST_F(MixerPulse, APulseAcrossASampleBoundaryIsSplitByItsArea) {
  const std::uint64_t boundary_units = 101 * pc::kTimerClockHz;  // sample 101 begins here
  const std::uint64_t begin = SampleStart(101) - 5;
  const auto out = RenderPulse(begin, begin + 12);
  ASSERT_EQ(out.size(), 200u);
  EXPECT_EQ(out[100], Area(boundary_units - begin * pc::kAudioRateHz));
  EXPECT_GT(out[101], 0);
  EXPECT_EQ(out[99], 0);
}

// A channel notes its changes and the mixer integrates them when it renders;
// many more changes than fit between two renders sound as if rendered in
// between. (Levels of n / 128 over whole timer clocks: every area is exact,
// so where a render splits a level's span changes no bit.)
TEST(MixerNotes, ManyChangesBetweenRendersSoundAsIfRenderedInBetween) {
  constexpr std::uint64_t kChanges = 3000;
  auto level_at = [](std::uint64_t i) { return static_cast<float>(static_cast<int>((i * 37) % 255) - 127) / 128.0F; };
  auto render = [&](std::uint64_t render_every) {
    pc::AudioMixer mixer;
    pc::LevelChannel& channel = mixer.AddChannel(pc::MakeLineOutFilter());
    std::vector<std::int16_t> all, block;
    for (std::uint64_t i = 0; i < kChanges; ++i) {
      channel.Set(i * 31, level_at(i));
      if ((i + 1) % render_every == 0) {
        mixer.Render(i * 31, block);
        all.insert(all.end(), block.begin(), block.end());
      }
    }
    mixer.Render(kChanges * 31, block);
    all.insert(all.end(), block.begin(), block.end());
    return all;
  };
  const std::vector<std::int16_t> at_once = render(kChanges + 1);
  ASSERT_EQ(at_once.size(), kChanges * 31 * pc::kAudioRateHz / pc::kTimerClockHz);
  EXPECT_EQ(at_once, render(7));
  EXPECT_NE(std::count(at_once.begin(), at_once.end(), at_once[100]), static_cast<long>(at_once.size()));
}

// A channel alone in the mix renders in one pass from its notes to the DC
// blocker; with a second channel that only ever holds 0 beside it, the same
// changes go through the output sample areas and the mix instead. Levels of
// any value at any time (several inside one output sample, long holds, 0,
// faint ones, quiet stretches over several renders) give the same samples
// both ways.
TEST(MixerNotes, AChannelAloneRendersAsInAMix) {
  std::mt19937 random(5);
  pc::AudioMixer alone;
  pc::AudioMixer beside;
  pc::LevelChannel& a = alone.AddChannel(pc::MakeLineOutFilter());
  pc::LevelChannel& b = beside.AddChannel(pc::MakeLineOutFilter());
  pc::LevelChannel& silent = beside.AddChannel(pc::MakeLineOutFilter());
  std::vector<std::int16_t> from_alone, from_beside, block;
  std::uint64_t now = 0;
  for (int render = 0; render < 400; ++render) {
    const bool quiet = render % 50 >= 45;
    const std::uint64_t end = now + 200 + random() % 2000;
    while (!quiet) {
      now += random() % 4 == 0 ? random() % 300 : random() % 40;
      if (now >= end) break;
      // Now and then a faint level, whose areas beside loud ones round.
      const float scale = random() % 8 == 0 ? 1e-4F : 1.0F;
      const float level =
          random() % 6 == 0 ? 0.0F : scale * std::uniform_real_distribution<float>(-1.0F, 1.0F)(random);
      a.Set(now, level);
      b.Set(now, level);
    }
    now = end;
    silent.Set(now, 0.0F);
    alone.Render(now, block);
    from_alone.insert(from_alone.end(), block.begin(), block.end());
    beside.Render(now, block);
    from_beside.insert(from_beside.end(), block.begin(), block.end());
  }
  ASSERT_GT(from_alone.size(), 10'000u);
  EXPECT_EQ(from_alone, from_beside);
}

}  // namespace
