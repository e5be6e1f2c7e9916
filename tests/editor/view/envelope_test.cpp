/*
 * Tests how tov builds, smooths and draws the envelope of a sample. The curve has 234 parts, 1 to
 * 234, and border entries 0 and 235 that stay at 64. Value 64 lies on the bottom row, and a byte
 * lowers its part by half of its depth below the silent level, so a byte at 40h over silence at
 * 80h gives 64 − 40h/2 = 20h. Flat, PartsAt and Range build the expected curves and part lists.
 * The EnvelopeDrawing fixture sets the EGA graphics mode and four envelope colours so that drawn
 * pixels can be read back by colour.
 */
#include "editor/view/envelope.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "editor/platform/ega.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using tov::EnvelopeCurve;
using Bytes = std::vector<std::uint8_t>;

// Sets every entry to 64, the value a part keeps when none of its bytes lies below the silent
// level; the borders are included.
EnvelopeCurve Flat() {
  EnvelopeCurve curve;
  curve.fill(64);
  return curve;
}

// The parts 1..234 of a curve whose value is `value`.
std::vector<int> PartsAt(const EnvelopeCurve& curve, int value) {
  // Only parts 1 to kEnvelopeParts are scanned, so entries 0 and 235 never show up in the result.
  std::vector<int> parts;
  for (int k = 1; k <= tov::kEnvelopeParts; ++k)
    if (curve[static_cast<std::size_t>(k)] == value) parts.push_back(k);
  return parts;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> parts;
  for (int k = first; k <= last; ++k) parts.push_back(k);
  return parts;
}

// The threshold is strict: a 300-byte sample is refused and a 301-byte one is accepted, and an
// empty sample is refused too.
TEST(Envelope, OpensOnlyAbove300Bytes) {
  EXPECT_FALSE(tov::EnvelopeAccepts(300));
  EXPECT_TRUE(tov::EnvelopeAccepts(301));
  EXPECT_FALSE(tov::EnvelopeAccepts(0));
}

TEST(Envelope, EveryPartOfA301ByteSampleHoldsABytes) {
  // All bytes at the bottom: a part without bytes would stay at 64.
  const EnvelopeCurve curve = tov::EnvelopeCurveOf(Bytes(301, 0x00), 0x00, 0);
  // With only 301 bytes spread over 234 parts, every part still receives at least one byte.
  EXPECT_EQ(PartsAt(curve, 0), Range(1, 234));
  EXPECT_EQ(curve[0], 64);
  EXPECT_EQ(curve[235], 64);
}

TEST(Envelope, SilenceAndPositiveExcursionsLieFlatOnTheBottomRow) {
  // The second argument sets the silent level: unsigned silence at 80h and signed silence at 00h
  // both leave the curve flat.
  EXPECT_EQ(tov::EnvelopeCurveOf(Bytes(5000, 0x80), 0x00, 1), Flat());
  EXPECT_EQ(tov::EnvelopeCurveOf(Bytes(5000, 0x00), 0x80, 1), Flat());  // signed silence
  Bytes loud_up(5000, 0x80);
  for (std::size_t i = 0; i < loud_up.size(); i += 3) loud_up[i] = 0xFF;
  // Bytes above the silent level, up to FFh, do not lower any part, so only dips below it count.
  EXPECT_EQ(tov::EnvelopeCurveOf(loud_up, 0x00, 0), Flat());
}

TEST(Envelope, PartsFollowTheRoundedTwoHundredThirtyFifths) {
  // 23500 bytes: part 1 is bytes 0..199, every later part 100 bytes, part
  // 234 ends on the last byte. A half-deep byte (40h -> 20h) marks a part.
  struct Case {
    std::size_t byte;
    int part;
  };
  // Bytes 199 and 200 lie on either side of the boundary between parts 1 and 2, and the last byte
  // falls in part 234.
  for (const Case c : {Case{0, 1}, Case{199, 1}, Case{200, 2}, Case{299, 2}, Case{300, 3}, Case{23499, 234}}) {
    Bytes sample(23500, 0x80);
    sample[c.byte] = 0x40;
    const EnvelopeCurve curve = tov::EnvelopeCurveOf(sample, 0x00, 0);
    EXPECT_EQ(PartsAt(curve, 0x20), std::vector<int>{c.part}) << c.byte;
  }
}

// The third argument holds a spike for that many further parts: with fix 3 the byte at part 10
// puts parts 10 to 13 at 0 and leaves 234 − 1 − 3 = 230 parts at 64.
TEST(Envelope, ASingleBottomByteIsASpikeHeldForEnvelopeFixParts) {
  Bytes sample(23500, 0x80);
  sample[1050] = 0x00;  // part 10 (bytes 1000..1099)
  EXPECT_EQ(PartsAt(tov::EnvelopeCurveOf(sample, 0x00, 0), 0), std::vector<int>{10});
  for (const int fix : {1, 3, 9}) {
    const EnvelopeCurve curve = tov::EnvelopeCurveOf(sample, 0x00, static_cast<std::uint8_t>(fix));
    EXPECT_EQ(PartsAt(curve, 0), Range(10, 10 + fix)) << fix;
    EXPECT_EQ(PartsAt(curve, 64).size(), 234u - 1 - fix);
  }
  // Near the end the plateau runs out at part 234.
  sample[1050] = 0x80;
  // Byte 23450 falls in part 234, so a five-part hold has no later part to reach and stops there.
  sample[23450] = 0x00;
  EXPECT_EQ(PartsAt(tov::EnvelopeCurveOf(sample, 0x00, 5), 0), std::vector<int>{234});
}

// After two passes each part equals the lowest of itself and the two parts before it in the
// unsmoothed curve: part 3 gets min(30, 64, 10) = 10, part 6 gets min(64, 64, 20) = 20, and part 7
// goes back to 64.
TEST(Envelope, SmoothingKeepsTheLowestOfTheLastPassesValues) {
  EnvelopeCurve curve = Flat();
  curve[1] = 10;
  curve[3] = 30;
  curve[4] = 20;
  tov::SmoothEnvelope(curve, 2);
  EXPECT_EQ(curve[1], 10);  // e[0] counts as 128 meanwhile, not as 64
  EXPECT_EQ(curve[2], 10);
  EXPECT_EQ(curve[3], 10);
  EXPECT_EQ(curve[4], 20);
  EXPECT_EQ(curve[5], 20);
  EXPECT_EQ(curve[6], 20);
  EXPECT_EQ(curve[7], 64);
  EXPECT_EQ(curve[0], 64);
  EXPECT_EQ(curve[235], 64);
}

// Both curves use part sizes taken from the longer sample, so the shorter sample reaches only the
// first half of the parts and the rest of its curve stays flat.
TEST(Envelope, BothSamplesShareTheLongerOnesScale) {
  // 23400 and 11700 bytes: s = 100, parts of 101 bytes.
  const std::uint32_t longer = 23400;
  // The upper sample's bytes and silent level come first and the lower one's second, matching the
  // order of the returned pair.
  const auto [upper, lower] = tov::EnvelopeCurvesOfBoth(Bytes(11700, 0x80), 0x80, Bytes(23400, 0x00), 0x00, 0);
  // Upper 11700 signed bytes at the bottom (80h), lower 23400 unsigned (00h).
  EXPECT_EQ(PartsAt(lower, 0), Range(1, 231));
  EXPECT_EQ(PartsAt(lower, 64), Range(232, 234));
  EXPECT_EQ(PartsAt(upper, 0), Range(1, 115));
  EXPECT_EQ(PartsAt(upper, 64), Range(116, 234));
  // Part k of either sample starts at (k - 1) x 101.
  Bytes marked(11700, 0x80);
  // Byte 404 = 4 × 101 is the first byte of part 5 when parts are sized for the longer length.
  marked[101 * 4] = 0x40;
  EXPECT_EQ(PartsAt(tov::SharedScaleEnvelopeCurveOf(marked, 0x00, longer, 0), 0x20), std::vector<int>{5});
}

// The box starts on row 180 only when the upper window is active; for the lower window and for
// both windows it starts on row 31.
TEST(Envelope, TheBoxSitsInTheOtherWindow) {
  EXPECT_EQ(tov::EnvelopeBoxTopRow(tov::ActiveWindow::Upper), 180);
  EXPECT_EQ(tov::EnvelopeBoxTopRow(tov::ActiveWindow::Lower), 31);
  EXPECT_EQ(tov::EnvelopeBoxTopRow(tov::ActiveWindow::Both), 31);
  EXPECT_EQ(tov::EnvelopeRedrawRequest(tov::ActiveWindow::Upper), 2);
  EXPECT_EQ(tov::EnvelopeRedrawRequest(tov::ActiveWindow::Lower), 1);
  EXPECT_EQ(tov::EnvelopeRedrawRequest(tov::ActiveWindow::Both), 1);
}

// The machine is mutable so that the const At can query the EGA pixels.
class EnvelopeDrawing : public ::testing::Test {
 protected:
  EnvelopeDrawing() {
    screen.SetVideoMode(tov::kModeColourGraphics, 0);
    Set(tov::Colour::EnvelopeBorder, kBorder);
    Set(tov::Colour::EnvelopeBackground, kBackground);
    Set(tov::Colour::EnvelopeData1, kData1);
    Set(tov::Colour::EnvelopeData2, kData2);
  }
  void Set(tov::Colour which, std::uint8_t colour) { config.colours[static_cast<std::size_t>(which)] = colour; }
  int At(int x, int y) const { return machine.ega().PixelColour(x, y); }

  static constexpr std::uint8_t kBorder = 4, kBackground = 1, kData1 = 14, kData2 = 10;
  testing_support::TestHost host;
  mutable pc::Pc machine{host};
  tov::EgaScreen screen{machine};
  tov::ConfigRecord config{};
};

// Part k is drawn in column 202 + k and value v on row y0 + 1 + v, so 64 sits on the bottom inner
// row. Part 10 at 0 rises to the top in column 212, and the line back down to part 11's 64 fills
// column 213.
TEST_F(EnvelopeDrawing, OneCurveInTheLowerWindowWithItsSpike) {
  EnvelopeCurve curve = Flat();
  curve[10] = 0;
  const EnvelopeCurve curves[] = {curve};
  tov::DrawEnvelopeBox(screen, config, tov::ActiveWindow::Upper, curves);
  const int y0 = 180;
  for (int y = y0; y <= y0 + 66; ++y) {
    EXPECT_EQ(At(199, y), kBorder) << y;
    EXPECT_EQ(At(440, y), kBorder) << y;
  }
  for (int x = 200; x <= 439; ++x) {
    EXPECT_EQ(At(x, y0), kBorder) << x;
    EXPECT_EQ(At(x, y0 + 66), kBorder) << x;
  }
  EXPECT_EQ(At(198, y0 + 10), 0);
  EXPECT_EQ(At(441, y0 + 10), 0);
  EXPECT_EQ(At(200, y0 + 1), kBackground);
  EXPECT_EQ(At(202, y0 + 65), kBackground);
  EXPECT_EQ(At(438, y0 + 65), kBackground);
  // The curve: the bottom row from column 203 to 437, and columns 212 and
  // 213 (parts 10 and 11) running up to the top row.
  for (int x = 203; x <= 437; ++x) EXPECT_EQ(At(x, y0 + 65), kData1) << x;
  for (int y = y0 + 1; y <= y0 + 65; ++y) {
    EXPECT_EQ(At(212, y), kData1) << y;
    EXPECT_EQ(At(213, y), kData1) << y;
    if (y < y0 + 65) {
      EXPECT_EQ(At(214, y), kBackground) << y;
    }
  }
}

// Curve 0 is drawn in Data2 and curve 1 in Data1 on top of it, so wherever the curves overlap, as
// on the shared bottom row, Data1 wins.
TEST_F(EnvelopeDrawing, TwoCurvesTheLowerSlotDrawnOverTheUpper) {
  EnvelopeCurve upper = Flat();
  upper[1] = 0;
  EnvelopeCurve lower = Flat();
  lower[1] = 32;
  const EnvelopeCurve curves[] = {upper, lower};
  tov::DrawEnvelopeBox(screen, config, tov::ActiveWindow::Both, curves);
  const int y = 31 + 1;
  EXPECT_EQ(At(203, y), kData2);       // only the upper curve reaches the top
  EXPECT_EQ(At(203, y + 32), kData1);  // the lower curve over it
  EXPECT_EQ(At(203, y + 64), kData1);
  EXPECT_EQ(At(300, y + 64), kData1);
}

}  // namespace
