/*
 * Checks the maximize-volume path. PeakScan finds a sample's byte range, reading signed samples in
 * unsigned form through the sign byte. PeakDistance turns that range into the larger distance from
 * silence at 80h. MaxVolumeForPeak turns the distance into the volume that brings the peak to full
 * scale, or into nullopt for silence or an empty sample. The last test checks the accepted ranges
 * of the volume, rate and envelope answers.
 */
#include "editor/edit/setup_ops.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Ramp(int first, int last) {
  Bytes bytes;
  for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

// Chains the three calls; a sign of 0 means the bytes are unsigned.
std::optional<std::uint8_t> MaxVolumeOf(const Bytes& bytes, std::uint8_t sign = 0) {
  return tov::MaxVolumeForPeak(tov::PeakDistance(tov::PeakScan(bytes, sign)));
}

TEST(MaxVolume, BringsThePeakToFullScale) {
  struct Case {
    Bytes bytes;
    std::uint32_t peak;
    int volume;
  };
  // The volumes here fit 12800 / peak, rounded and held at 250: 12800 / 64 = 200 and 12800 / 127 =
  // 100.8, rounded to 101. The peak is the larger side, so 80h, 00h, 90h gives 128 below and 16
  // above, a peak of 128.
  const Case cases[] = {
      {Ramp(0x40, 0xC0), 64, 200},
      {{0x80, 0x00, 0x90}, 128, 100},
      {Ramp(0x01, 0xFF), 127, 101},
      {{0x80 - 51, 0x80, 0x80 + 20}, 51, 250},  // 250.98 is held at 250
      {{0x81}, 1, 250},
  };
  for (const Case& c : cases) {
    const tov::PeakRange range = tov::PeakScan(c.bytes, 0);
    EXPECT_EQ(tov::PeakDistance(range), c.peak);
    EXPECT_EQ(MaxVolumeOf(c.bytes), c.volume) << c.peak;
  }
}

TEST(MaxVolume, RoundsToTheNearestVolume) {
  EXPECT_EQ(tov::MaxVolumeForPeak(103), 124);  // 124.27
  EXPECT_EQ(tov::MaxVolumeForPeak(102), 125);  // 125.49
  EXPECT_EQ(tov::MaxVolumeForPeak(75), 171);   // 170.67
}

// Here the distance exists on one side only, and the missing side adds nothing to the peak.
TEST(MaxVolume, OneSidedSamplesUseTheDistanceThatExists) {
  EXPECT_EQ(MaxVolumeOf(Ramp(0xC0, 0xFF)), 101);  // all above silence: peak 127
  EXPECT_EQ(MaxVolumeOf(Ramp(0x00, 0x40)), 100);  // all below: peak 128
  EXPECT_EQ(MaxVolumeOf(Ramp(0x60, 0x70)), 250);  // all below: peak 32, 400 held at 250
}

TEST(MaxVolume, SilenceAndEmptySamplesKeepTheVolume) {
  // A peak of 0 yields nullopt, as does a sample with no bytes.
  EXPECT_EQ(MaxVolumeOf(Bytes(1000, 0x80)), std::nullopt);
  EXPECT_EQ(MaxVolumeOf(Bytes(1000, 0x00), 0x80), std::nullopt);  // signed silence
  EXPECT_EQ(MaxVolumeOf(Bytes{}), std::nullopt);
}

TEST(MaxVolume, SignedBytesAreReadInTheUnsignedForm) {
  // With sign 80h each byte is flipped first, so 00h, C0h, 40h are read as 80h, 40h, C0h, a peak
  // of 64.
  EXPECT_EQ(MaxVolumeOf({0x00, 0xC0, 0x40}, 0x80), 200);  // -64 .. +64
  EXPECT_EQ(MaxVolumeOf({0x80}, 0x80), 100);              // -128
}

TEST(SetupAnswers, OnlyTheAcceptedRangesGiveAValue) {
  EXPECT_EQ(tov::VolumeAnswer("0"), std::nullopt);
  EXPECT_EQ(tov::VolumeAnswer("251"), std::nullopt);
  EXPECT_EQ(tov::VolumeAnswer(""), std::nullopt);
  EXPECT_EQ(tov::VolumeAnswer("1"), 1);
  EXPECT_EQ(tov::VolumeAnswer("250"), 250);
  EXPECT_EQ(tov::DigirateAnswer("99"), std::nullopt);
  EXPECT_EQ(tov::DigirateAnswer("65001"), std::nullopt);
  EXPECT_EQ(tov::DigirateAnswer("22050"), 22050);
  EXPECT_EQ(tov::DigirateAnswer("100"), 100);
  // The envelope answers 0 and 9 both give a value, while an empty answer gives none.
  EXPECT_EQ(tov::EnvelopeFixAnswer("0"), 0);
  EXPECT_EQ(tov::EnvelopeFixAnswer("9"), 9);
  EXPECT_EQ(tov::EnvelopeFixAnswer(""), std::nullopt);
}

}  // namespace
