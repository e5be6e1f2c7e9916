/*
 * Tests the echo helpers: choosing between one mixed echo (delay up to the sample length) and
 * appended repeats (longer delays), the growth and memory each path needs, the repeat volumes, and
 * the two mixing routines that work in place on a sample already grown by the needed room. The
 * single echo is checked against a slow byte-by-byte reference, and both mixers must refuse bad
 * input without touching the bytes. Signed samples are handled by XOR with their sign byte, so
 * every routine works on the unsigned form.
 */
#include "editor/edit/echo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using tov::EchoPath;
using Bytes = std::vector<std::uint8_t>;

// A fixed seed per call keeps each run and each failure repeatable.
Bytes RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

// The single echo exactly as described, one byte at a time on a copy.
Bytes SingleEchoReference(const Bytes& sample, std::size_t delay, const tov::VolumeTable& table, std::uint8_t sign) {
  // The delay bytes after the sample start as unsigned silence, so the echo's tail mixes with
  // silence rather than with whatever the room held.
  Bytes u(sample.size() + delay, 0x80);
  for (std::size_t i = 0; i < sample.size(); ++i) u[i] = static_cast<std::uint8_t>(sample[i] ^ sign);
  // Walking down from the end reads u[i - delay] before anything at that lower index has been
  // overwritten, so each echo comes from the original byte.
  for (std::size_t i = u.size(); i-- > delay;) {
    // Each byte keeps half of itself plus half of the scaled earlier byte; with a 0xFF byte
    // echoing 0xFF at full volume this gives 7Fh + 7Fh = FEh.
    u[i] = static_cast<std::uint8_t>((table[u[i - delay]] >> 1) + (u[i] >> 1));
  }
  // The first delay bytes have no earlier byte to echo, so they mix at half level with silence:
  // half of the byte plus 0x80 >> 1 = 0x40.
  for (std::size_t i = 0; i < delay; ++i) u[i] = static_cast<std::uint8_t>((u[i] >> 1) + 0x40);
  for (auto& b : u) b = static_cast<std::uint8_t>(b ^ sign);
  return u;
}

// The sample followed by `room` bytes of garbage, as after opening room.
Bytes Grown(const Bytes& sample, std::size_t room) {
  Bytes grown = sample;
  // The room is filled with 0x5A so any byte the mixer leaves unwritten shows up as a mismatch.
  grown.resize(sample.size() + room, 0x5A);
  return grown;
}

TEST(EchoPath, DelayUpToTheLengthMixesOneEchoLongerDelaysRepeat) {
  // A delay equal to the length still takes the single echo; one byte more switches to repeats.
  EXPECT_EQ(tov::EchoPathFor(1000, 1000), EchoPath::SingleEcho);
  EXPECT_EQ(tov::EchoPathFor(1, 1000), EchoPath::SingleEcho);
  EXPECT_EQ(tov::EchoPathFor(1001, 1000), EchoPath::Repeats);
  EXPECT_EQ(tov::EchoGrowthBytes(EchoPath::SingleEcho, 1000, 7), 1000u);
  // Repeats grow the sample by delay times repeats: 1001 x 3 = 3003.
  EXPECT_EQ(tov::EchoGrowthBytes(EchoPath::Repeats, 1001, 3), 3003u);
}

TEST(EchoPath, BothWindowsNeedTheLowerSampleOnTheSameSideOfTheDelay) {
  // Upper 1000 bytes, lower 800.
  struct Case {
    std::uint32_t delay;
    bool accepted;
  };
  // With an upper sample of 1000 and lower of 800, delays 900, 1000 and 801 put the upper sample
  // on the single-echo path and the lower on the repeats path, so they are refused; 700, 800 and
  // 1200 give both the same path.
  for (const Case c :
       {Case{900, false}, Case{1000, false}, Case{700, true}, Case{800, true}, Case{1200, true}, Case{801, false}}) {
    const EchoPath path = tov::EchoPathFor(c.delay, 1000);
    EXPECT_EQ(tov::EchoDelaySuitsLowerSlot(path, c.delay, 800), c.accepted) << c.delay;
  }
}

TEST(EchoMemory, RefusesExactlyAboveTheFreeMemory) {
  struct Case {
    EchoPath path;
    std::uint32_t delay, repeats;
    bool both;
    std::uint64_t need;
  };
  for (const Case c :
       {Case{EchoPath::SingleEcho, 1000, 0, false, 1000}, Case{EchoPath::SingleEcho, 1000, 0, true, 2000},
        Case{EchoPath::Repeats, 1001, 3, false, 4004}, Case{EchoPath::Repeats, 1001, 3, true, 8008},
        Case{EchoPath::Repeats, 999999, 99, true, 199999800}}) {
    // Both windows double the need; the repeats need here is one delay more than their growth, 4 x
    // 1001 = 4004, and the largest case is 100 x 999999 x 2 = 199999800.
    EXPECT_EQ(tov::EchoMemoryNeedBytes(c.path, c.delay, c.repeats, c.both), c.need);
    const auto need = static_cast<std::uint32_t>(c.need);
    // The exact need fits and one byte less is refused.
    EXPECT_TRUE(tov::EchoFitsInFreeMemory(c.path, c.delay, c.repeats, c.both, need));
    EXPECT_FALSE(tov::EchoFitsInFreeMemory(c.path, c.delay, c.repeats, c.both, need - 1));
  }
}

TEST(EchoVolumes, RepeatsMustNotFallBelowZero) {
  // Three repeats stepping down by 20 need a first volume of at least 60.
  EXPECT_FALSE(tov::EchoRepeatVolumesValid(50, 20, 3));  // 50 < 60: beep
  EXPECT_TRUE(tov::EchoRepeatVolumesValid(60, 20, 3));
  EXPECT_TRUE(tov::EchoRepeatVolumesValid(75, 0, 1));  // N = 1 asks no step
  EXPECT_FALSE(tov::EchoRepeatVolumesValid(250, 999, 99));
  // Repeat k is played at the first volume minus (k - 1) steps: 75, 55, 35.
  EXPECT_EQ(tov::EchoRepeatVolume(75, 20, 1), 75);
  EXPECT_EQ(tov::EchoRepeatVolume(75, 20, 2), 55);
  EXPECT_EQ(tov::EchoRepeatVolume(75, 20, 3), 35);
}

TEST(SingleEcho, DelayEqualToTheLengthHalvesTheSampleAndAppendsTheScaledEcho) {
  const Bytes sample = RandomBytes(1000, 1);
  const tov::VolumeTable table = tov::VolumeTableFor(75);
  Bytes grown = Grown(sample, 1000);
  ASSERT_TRUE(tov::MixSingleEcho(grown, 1000, table, 0x00));
  ASSERT_EQ(grown.size(), 2000u);
  for (std::size_t i = 0; i < 1000; ++i) {
    // With delay equal to the length no byte of the first half has an echo source, and the second
    // half, the former room, holds only the halved echo plus 0x40 for the silence it mixes with.
    ASSERT_EQ(grown[i], (sample[i] >> 1) + 0x40) << i;
    ASSERT_EQ(grown[1000 + i], (table[sample[i]] >> 1) + 0x40) << i;
  }
}

TEST(SingleEcho, FullBytesAtUnityAddUpToFEh) {
  Bytes grown = Grown(Bytes(10, 0xFF), 4);
  ASSERT_TRUE(tov::MixSingleEcho(grown, 4, tov::VolumeTableFor(100), 0x00));
  // Bytes 4 and 9 each mix 0xFF with an earlier 0xFF; byte 0 has no echo.
  EXPECT_EQ(grown[4], 0xFE);  // 7Fh + 7Fh
  EXPECT_EQ(grown[9], 0xFE);
  EXPECT_EQ(grown[0], 0xBF);  // FFh / 2 + 40h
}

TEST(SingleEcho, MatchesTheByteByByteWalkForShortAndLongDelaysAndBothSigns) {
  struct Case {
    std::size_t length, delay;
    std::uint8_t volume, sign;
  };
  // Delays below, at and across the mixing block, 1 byte, and a whole
  // sample several blocks long.
  for (const Case c : {Case{10000, 1, 75, 0x00}, Case{10000, 37, 250, 0x80}, Case{9000, 4096, 50, 0x00},
                       Case{9000, 4097, 130, 0x80}, Case{20000, 20000, 1, 0x00}, Case{5, 3, 100, 0x80}}) {
    // Seeding with length + delay gives each case its own random sample.
    const Bytes sample = RandomBytes(c.length, static_cast<std::uint32_t>(c.length + c.delay));
    const tov::VolumeTable table = tov::VolumeTableFor(c.volume);
    Bytes grown = Grown(sample, c.delay);
    ASSERT_TRUE(tov::MixSingleEcho(grown, static_cast<std::uint32_t>(c.delay), table, c.sign));
    EXPECT_EQ(grown, SingleEchoReference(sample, c.delay, table, c.sign)) << c.length << " " << c.delay;
  }
}

TEST(SingleEcho, SignedSampleWorksOnTheUnsignedForm) {
  const Bytes sample = RandomBytes(500, 7);
  Bytes unsigned_form = sample;
  for (auto& b : unsigned_form) b ^= 0x80;
  const tov::VolumeTable table = tov::VolumeTableFor(75);
  Bytes signed_grown = Grown(sample, 200);
  Bytes unsigned_grown = Grown(unsigned_form, 200);
  ASSERT_TRUE(tov::MixSingleEcho(signed_grown, 200, table, 0x80));
  ASSERT_TRUE(tov::MixSingleEcho(unsigned_grown, 200, table, 0x00));
  // The signed result must be exactly the unsigned result with the top bit flipped, byte for byte.
  for (std::size_t i = 0; i < signed_grown.size(); ++i) ASSERT_EQ(signed_grown[i] ^ 0x80, unsigned_grown[i]) << i;
}

TEST(SingleEcho, RefusesADelayOfZeroOrBeyondTheBytes) {
  Bytes grown(10, 0x33);
  EXPECT_FALSE(tov::MixSingleEcho(grown, 0, tov::VolumeTableFor(75), 0));
  EXPECT_FALSE(tov::MixSingleEcho(grown, 11, tov::VolumeTableFor(75), 0));
  // Both refusals leave the bytes as they were.
  EXPECT_EQ(grown, Bytes(10, 0x33));
}

TEST(EchoRepeats, ThreeRepeatsOfAThousandBytesAtFallingVolumes) {
  const Bytes sample = RandomBytes(1000, 3);
  Bytes grown = Grown(sample, 3 * 1001);
  // A delay of 1001 on a 1000-byte sample puts each repeat at k x 1001, leaving one gap byte
  // before it, and the original sample stays unchanged.
  ASSERT_TRUE(tov::AppendEchoRepeats(grown, 1000, 1001, 3, 75, 20, 0x00));
  ASSERT_EQ(grown.size(), 4003u);
  EXPECT_TRUE(std::equal(sample.begin(), sample.end(), grown.begin()));
  const std::uint8_t volumes[] = {75, 55, 35};
  for (std::size_t k = 1; k <= 3; ++k) {
    const tov::VolumeTable table = tov::VolumeTableFor(volumes[k - 1]);
    EXPECT_EQ(grown[k * 1001 - 1], 0x80) << "gap before repeat " << k;
    // Repeat bytes are the scaled sample bytes alone, not halved or mixed.
    for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(grown[k * 1001 + i], table[sample[i]]) << k << " " << i;
  }
}

TEST(EchoRepeats, SignedSampleGetsSignedSilenceAndScaledBytes) {
  const Bytes sample = {0x00, 0x7F, 0x80, 0x40};  // signed: silence, top, bottom, half up
  Bytes grown = Grown(sample, 2 * 6);
  // Delay 6 on 4 bytes leaves a 2-byte gap, filled with signed silence 0x00; step 0 makes both
  // repeats alike.
  ASSERT_TRUE(tov::AppendEchoRepeats(grown, 4, 6, 2, 50, 0, 0x80));
  const tov::VolumeTable half = tov::VolumeTableFor(50);
  // Each signed byte is flipped to unsigned, scaled and flipped back, so 0x7F is looked up at 0xFF
  // and 0x40 at 0xC0.
  const Bytes expected_repeat = {0x00, static_cast<std::uint8_t>(half[0xFF] ^ 0x80),
                                 static_cast<std::uint8_t>(half[0x00] ^ 0x80),
                                 static_cast<std::uint8_t>(half[0xC0] ^ 0x80)};
  EXPECT_EQ(Bytes(grown.begin() + 4, grown.begin() + 6), Bytes(2, 0x00));
  EXPECT_EQ(Bytes(grown.begin() + 6, grown.begin() + 10), expected_repeat);
  EXPECT_EQ(Bytes(grown.begin() + 12, grown.begin() + 16), expected_repeat);
}

TEST(EchoRepeats, RefusesWhatWouldOverlapOrFallBelowZero) {
  const Bytes sample = RandomBytes(100, 5);
  struct Case {
    std::uint32_t delay, repeats, first_volume, step;
    std::size_t room;
  };
  // Refused in turn: a delay equal to the length, 50 below the 60 three repeats of step 20 need,
  // zero repeats, room one byte short of 2 x 101, and first volumes of 0 and 251.
  for (const Case c : {Case{100, 2, 75, 20, 200}, Case{101, 3, 50, 20, 303}, Case{101, 0, 75, 0, 0},
                       Case{101, 2, 75, 20, 201}, Case{101, 1, 0, 0, 101}, Case{101, 1, 251, 0, 101}}) {
    Bytes grown = Grown(sample, c.room);
    const Bytes before = grown;
    EXPECT_FALSE(tov::AppendEchoRepeats(grown, 100, c.delay, c.repeats, c.first_volume, c.step, 0)) << c.delay;
    // A refusal must not have written any byte.
    EXPECT_EQ(grown, before);
  }
}

}  // namespace
