/*
 * Exercises the sample player on a simulated PC. Each test writes sample bytes at 2000:0000, sets
 * up a SampleSlot and SoundEngine, calls PlaySample, and then checks the port writes a PortSpy
 * captured and the simulated clock. Tests build the volume table and choose the output port before
 * they play. Key presses are queued on the TestHost at absolute tick times, so a test decides
 * whether a loop is left or playback stops by where in the run the key lands. The helpers that
 * pick output classes, printer ports and timer divisors are also checked on their own.
 */
#include "editor/sound/playback.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "pc/pc.hpp"
#include "tests/support/port_spy.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::PortSpy;
using testing_support::TestHost;

constexpr std::uint16_t kLpt1 = 0x378;
constexpr std::uint16_t kSampleSegment = 0x2000;
constexpr pc::KeyStroke kSpaceKey{0x39, 0x3920, false};

class PlaybackTest : public ::testing::Test {
 protected:
  // The table is built at volume 100, which the VolumeTable test shows to be the identity, so
  // bytes reach a DAC unchanged. The slot's segment matches the far pointer Play uses, so PutBytes
  // at linear 20000h writes the bytes that get played.
  PlaybackTest() : machine(std::make_unique<pc::Pc>(host)) {
    tov::BuildVolumeTable(engine, 100);
    slot.segment = kSampleSegment;
  }
  void PutBytes(std::uint32_t linear, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) machine->memory().Write8(linear + static_cast<std::uint32_t>(i), bytes[i]);
  }
  void Play(std::uint32_t count, std::uint16_t rate, bool loop = false) {
    tov::PlaySample(*machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 0}, count, rate, loop});
  }
  // The key is delivered at an absolute tick count, so callers add it to machine->Now().
  void PressKeyAt(std::uint64_t ticks) { host.timed_keys.emplace_back(ticks, kSpaceKey); }

  TestHost host;
  std::unique_ptr<pc::Pc> machine;
  tov::SoundEngine engine;
  tov::SampleSlot slot;
};

// Consecutive values never repeat, so every byte of the result shows up in a PortSpy's Changes().
std::vector<std::uint8_t> Iota(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST(VolumeTable, ExactValues) {
  tov::SoundEngine e;
  tov::BuildVolumeTable(e, 100);
  // Volume 100 maps each index to itself.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(e.volume_table[static_cast<std::size_t>(i)], i);
  struct Case {
    std::uint8_t volume;
    std::size_t index;
    std::uint8_t value;
  };
  // These cases pin the rounding of entries near 128 and the clamping at 0 and 255. Volume 1
  // squeezes the whole range to 128 or 129, and each call also stores the volume in the engine.
  const Case cases[] = {{250, 129, 131}, {250, 130, 133}, {250, 255, 255}, {250, 0, 0},  {250, 126, 124},
                        {50, 129, 129},  {50, 130, 129},  {50, 255, 192},  {50, 0, 63}, {50, 127, 127},
                        {1, 128, 128},   {1, 255, 129},   {1, 127, 127}};
  for (const Case& c : cases) {
    tov::BuildVolumeTable(e, c.volume);
    EXPECT_EQ(e.volume_table[c.index], c.value) << "volume " << int{c.volume} << " index " << c.index;
    EXPECT_EQ(e.volume, c.volume);
  }
}

TEST(OutputSelection, PortsSelectClasses) {
  tov::SoundEngine e;
  struct Case {
    std::uint16_t port;
    tov::OutputClass output;
    std::uint16_t kept_port;
  };
  // The cases run in order, so the last one proves that an unknown printer port 0 falls back to
  // the speaker at 42h instead of keeping the DAC the previous case chose.
  const Case cases[] = {{0x42, tov::OutputClass::Speaker, 0x42},
                        {0xFFFF, tov::OutputClass::SoundBlaster, 0xFFFF},
                        {0x378, tov::OutputClass::ParallelDac, 0x378},
                        {0x0, tov::OutputClass::Speaker, 0x42}};  // no such printer port
  for (const Case& c : cases) {
    tov::SetOutputPort(e, c.port);
    EXPECT_EQ(e.output_class, c.output);
    EXPECT_EQ(e.output_port, c.kept_port);
  }
}

// Only indices 1 and 2 name ports, and the machine has a parallel DAC on each of them.
TEST_F(PlaybackTest, PrinterPortTableHasTwoPorts) {
  EXPECT_EQ(tov::PrinterPort(*machine, 1), 0x378);
  EXPECT_EQ(tov::PrinterPort(*machine, 2), 0x278);
  EXPECT_EQ(tov::PrinterPort(*machine, 3), 0);
  EXPECT_EQ(tov::PrinterPort(*machine, 4), 0);
  EXPECT_NE(machine->parallel_dac(0x378), nullptr);
  EXPECT_NE(machine->parallel_dac(0x278), nullptr);
}

TEST(TimerSetting, DivisorsAndSpeakerDoubling) {
  struct Case {
    tov::OutputClass output;
    std::uint16_t rate;
    std::uint16_t divisor;
    std::uint8_t ticks;
  };
  // At 14000 and 11000 Hz the speaker's divisor is half the DAC's (85 becomes 42, 108 becomes 54)
  // with two ticks per sample, while 14001 Hz keeps 85 and one tick. At 18 Hz the quotient 66250
  // loses 65536 and leaves 714.
  const Case cases[] = {{tov::OutputClass::Speaker, 14000, 42, 2},   {tov::OutputClass::Speaker, 14001, 85, 1},
                        {tov::OutputClass::Speaker, 11000, 54, 2},   {tov::OutputClass::ParallelDac, 14000, 85, 1},
                        {tov::OutputClass::SoundBlaster, 41900, 28, 1}, {tov::OutputClass::ParallelDac, 10, 53714, 1},
                        {tov::OutputClass::ParallelDac, 18, 714, 1}};  // 66250: its low 16 bits
  for (const Case& c : cases) {
    const tov::TimerSetting t = tov::TimerSettingFor(c.output, c.rate);
    EXPECT_EQ(t.divisor, c.divisor) << c.rate;
    EXPECT_EQ(t.ticks_per_sample, c.ticks) << c.rate;
  }
}

TEST_F(PlaybackTest, SpeakerPulsesTwicePerByteAt14000AndOnceAt14001) {
  PutBytes(0x20000, {0x00, 0x40, 0x80, 0xFF, 0x10});
  // The two rates sit on either side of the speaker's halving threshold.
  for (const auto& [rate, divisor, repeats] : {std::tuple{14000, 42u, 2u}, std::tuple{14001, 85u, 1u}}) {
    PortSpy pulses(*machine, pc::kTimerChannel2Port);
    const std::uint64_t before = machine->Now();
    Play(5, static_cast<std::uint16_t>(rate));
    // Drop the restore bytes written after playback (33h, 05h).
    std::vector<std::uint8_t> sent;
    // The bound i + 2 < size leaves out the two restore writes and runs no iteration at all when
    // there are fewer than two writes.
    for (std::size_t i = 0; i + 2 < pulses.writes.size(); ++i) sent.push_back(pulses.writes[i].value);
    // The first pulse is silence (80h -> 33), the first byte is never sounded,
    // then (byte >> 2) + 1 for each byte; the range ends at the fifth tick.
    std::vector<std::uint8_t> expected{33};
    for (std::uint8_t b : {0x40, 0x80, 0xFF, 0x10}) {
      for (unsigned r = 0; r < repeats; ++r) expected.push_back(static_cast<std::uint8_t>((b >> 2) + 1));
    }
    EXPECT_EQ(sent, expected) << rate;
    // Spacing of the pulses is the divisor.
    EXPECT_EQ(pulses.writes[1].when_ticks - pulses.writes[0].when_ticks, divisor) << rate;
    // Five bytes, each held for repeats periods of divisor ticks, with two periods of slack for
    // setup and teardown.
    EXPECT_NEAR(static_cast<double>(machine->Now() - before), 5.0 * repeats * divisor, 2.0 * divisor);
  }
}

TEST_F(PlaybackTest, DacReceivesTheSampleBytesAtVolume100) {
  const auto bytes = Iota(200, 20);
  PutBytes(0x20000, bytes);
  tov::SetOutputPort(engine, kLpt1);
  PortSpy dac(*machine, kLpt1);
  Play(200, 10000);
  // One rising value per byte, so Changes() must equal the sample exactly.
  EXPECT_EQ(dac.Changes(), bytes);
  // One byte per timer period (divisor 119).
  EXPECT_NEAR(static_cast<double>(dac.writes.back().when_ticks - dac.writes.front().when_ticks), 199.0 * 119, 3.0);
}

TEST_F(PlaybackTest, SignedDataIsFlippedBeforeTheTable) {
  PutBytes(0x20000, {0x00, 0x7F, 0x80, 0xFF});
  tov::SetOutputPort(engine, kLpt1);
  slot.flags = tov::kSigned;
  PortSpy dac(*machine, kLpt1);
  Play(4, 8000);
  // Signed data has its top bit flipped (00h becomes 80h, FFh becomes 7Fh), and clearing the flag
  // passes the same bytes through as they are.
  EXPECT_EQ(dac.Changes(), (std::vector<std::uint8_t>{0x80, 0xFF, 0x00, 0x7F}));
  slot.flags = 0;
  PortSpy unsigned_dac(*machine, kLpt1);
  Play(4, 8000);
  EXPECT_EQ(unsigned_dac.Changes(), (std::vector<std::uint8_t>{0x00, 0x7F, 0x80, 0xFF}));
}

TEST_F(PlaybackTest, RangeAcrossTwo64KBoundariesHasNoGap) {
  // 2000:0008 for 0x20010 bytes runs through 3000:0000 and 4000:0000.
  const std::uint32_t first = 0x20008;
  const std::uint32_t count = 0x20010;
  // Mixing in i >> 8 keeps the pattern from repeating every 256 bytes, so a skipped or repeated
  // stretch at either boundary changes what the DAC receives.
  for (std::uint32_t i = 0; i < count; ++i) machine->memory().Write8(first + i, static_cast<std::uint8_t>(i * 7 + (i >> 8)));
  tov::SetOutputPort(engine, kLpt1);
  PortSpy dac(*machine, kLpt1);
  tov::PlaySample(*machine, engine, slot, tov::PlayRange{pc::FarPtr{kSampleSegment, 8}, count, 40000, false});
  std::vector<std::uint8_t> expected;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto b = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    // Consecutive equal bytes are collapsed, just as Changes() reports only writes that differ
    // from the one before.
    if (expected.empty() || expected.back() != b) expected.push_back(b);
  }
  EXPECT_EQ(dac.Changes(), expected);
}

class LoopTest : public PlaybackTest {
 protected:
  LoopTest() {
    PutBytes(0x20000, Iota(250));
    tov::SetOutputPort(engine, kLpt1);
    // The loop plays bytes 50 to 99. At 10000 Hz each byte takes one 119-tick period.
    slot.loop_begin = 50;
    slot.loop_end = 100;
  }
  static constexpr std::uint64_t kPeriod = 119;  // 10000 Hz
};

TEST_F(LoopTest, FirstKeyLeavesTheLoopAndTheSampleRunsToItsEnd) {
  PortSpy dac(*machine, kLpt1);
  // The first 100 bytes end at period 100, and each pass adds 50, so period 300 is the start of
  // the fifth pass. The test expects that pass to finish before the player moves on.
  PressKeyAt(machine->Now() + 300 * kPeriod);  // during the fifth pass of the loop
  Play(250, 10000, true);
  const std::vector<std::uint8_t> changes = dac.Changes();
  // 0..99, then 50..99 again and again, then on to 249.
  std::vector<std::uint8_t> expected = Iota(100);
  for (int pass = 0; pass < 5; ++pass) {
    const auto again = Iota(50, 50);
    expected.insert(expected.end(), again.begin(), again.end());
  }
  // After the five passes the player must still play bytes 100 to 249 once each.
  ASSERT_GE(changes.size(), expected.size() + 150);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), changes.begin()));
  EXPECT_EQ(changes.back(), 249);
  const auto tail = std::vector<std::uint8_t>(changes.end() - 150, changes.end());
  EXPECT_EQ(tail, Iota(150, 100));
  // The key that ends the loop is consumed and does not reach the BIOS buffer.
  EXPECT_TRUE(machine->bios_keyboard().Empty());
}

TEST_F(LoopTest, SecondKeyStopsAtOnce) {
  PortSpy dac(*machine, kLpt1);
  const std::uint64_t start = machine->Now();
  // The first key falls in the first pass (periods 100 to 149), so the loop is left at period 150.
  // The second key then falls during bytes 100 to 249, which run from period 150 to 300.
  PressKeyAt(start + 120 * kPeriod);
  PressKeyAt(start + 200 * kPeriod);  // on the way from the loop to the end
  Play(250, 10000, true);
  ASSERT_FALSE(dac.writes.empty());
  EXPECT_LT(dac.Changes().back(), 249);
  // Reaching byte 249 would take 300 periods, so ending before 205 shows the second key stops
  // playback right away.
  EXPECT_LT(machine->Now() - start, 205 * kPeriod);
  EXPECT_TRUE(machine->bios_keyboard().Empty());
}

TEST_F(PlaybackTest, KeyStopsPlaybackAndNeverReachesTheBiosBuffer) {
  PutBytes(0x20000, Iota(250));
  const pc::FarPtr timer_vector = machine->GetVector(0x08);
  const pc::FarPtr keyboard_vector = machine->GetVector(0x09);
  const std::uint64_t start = machine->Now();
  PressKeyAt(start + pc::MillisecondsToTicks(5));
  // The key arrives after about 40 of the 60000 bytes, and playback must end within 8 ms of the
  // start.
  Play(60000, 8000);  // 7.5 s without the key
  EXPECT_LT(machine->Now() - start, pc::MillisecondsToTicks(8));
  // Let the key's release byte arrive after playback too.
  machine->Elapse(pc::MillisecondsToTicks(5));
  EXPECT_TRUE(machine->bios_keyboard().Empty());
  // Everything as it was: vectors, the 18.2 Hz tick, channel 2 at the beep
  // tone, the speaker off.
  EXPECT_EQ(machine->GetVector(0x08), timer_vector);
  EXPECT_EQ(machine->GetVector(0x09), keyboard_vector);
  // The timer's channel 0 is back to the full 65536 period, and channel 2 is back to mode 3 with
  // count 1331.
  EXPECT_EQ(machine->pit().Channel0PeriodTicks(), 65536u);
  EXPECT_EQ(machine->pit().Channel2Mode(), 3);
  EXPECT_EQ(machine->pit().Channel2Count(), 1331u);
  EXPECT_EQ(machine->pit().PortB() & 0x03, 0);
  EXPECT_TRUE(machine->InterruptsEnabled());
  // The BIOS keyboard works again afterwards.
  machine->keyboard_controller().Press(kSpaceKey);
  machine->Elapse(pc::MillisecondsToTicks(3));
  EXPECT_FALSE(machine->bios_keyboard().Empty());
}

TEST_F(PlaybackTest, CountOrRateZeroPlaysNothing) {
  tov::SetOutputPort(engine, kLpt1);
  PortSpy dac(*machine, kLpt1);
  const std::uint64_t start = machine->Now();
  // Both calls must return without writing a port or letting simulated time pass.
  Play(0, 8000);
  Play(100, 0);
  EXPECT_TRUE(dac.writes.empty());
  EXPECT_EQ(machine->Now(), start);
}

TEST_F(PlaybackTest, LoopsThatCannotBePlayedInsideTheSample) {
  PutBytes(0x20000, Iota(250));
  tov::SetOutputPort(engine, kLpt1);
  struct Case {
    std::uint16_t begin, end;
    bool loops;
  };
  // End before begin; empty; begin beyond the sample: played once. An end
  // beyond the sample is cut at the sample's end and loops there.
  const Case cases[] = {{200, 100, false}, {80, 80, false}, {300, 400, false}, {200, 5000, true}};
  for (const Case& c : cases) {
    slot.loop_begin = c.begin;
    slot.loop_end = c.end;
    PortSpy dac(*machine, kLpt1);
    const std::uint64_t start = machine->Now();
    if (c.loops) PressKeyAt(start + 1000 * 119);
    Play(250, 10000, true);
    std::vector<std::uint8_t> changes = dac.Changes();
    // Never a byte from outside the sample.
    for (const PortSpy::Write& w : dac.writes) EXPECT_LT(w.value, 250) << c.begin << " " << c.end;
    if (c.loops) {
      EXPECT_GT(machine->Now() - start, 999u * 119) << c.end;
    } else {
      EXPECT_EQ(changes, Iota(250)) << c.begin << " " << c.end;
    }
  }
}

TEST_F(PlaybackTest, SoundBlasterWithoutACardEndsOnTime) {
  machine->DetachSoundBlaster();
  PutBytes(0x20000, Iota(100));
  tov::SetOutputPort(engine, tov::kSoundBlasterPort);
  const std::uint64_t start = machine->Now();
  Play(100, 10000);
  // With no card attached, the playback still lasts 100 periods of 119 ticks, give or take 200
  // ticks.
  EXPECT_NEAR(static_cast<double>(machine->Now() - start), 100.0 * 119, 200.0);
}

TEST_F(PlaybackTest, SoundBlasterGetsDirectDacCommands) {
  PutBytes(0x20000, {0x10, 0x20, 0x30});
  tov::SetOutputPort(engine, tov::kSoundBlasterPort);
  PortSpy dsp(*machine, 0x22C);
  Play(3, 10000);
  std::vector<std::uint8_t> sent;
  for (const PortSpy::Write& w : dsp.writes) sent.push_back(w.value);
  // Each sample byte follows a 10h written to the same port, 22Ch.
  EXPECT_EQ(sent, (std::vector<std::uint8_t>{0x10, 0x10, 0x10, 0x20, 0x10, 0x30}));
}

}  // namespace
