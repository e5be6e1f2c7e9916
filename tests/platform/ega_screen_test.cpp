/*
 * Drives tov::EgaScreen against the emulated EGA of a pc::Pc and checks the resulting pixels of
 * the 640x350 screen. It covers lines, XOR drawing, shadowed and monochrome text, waveform
 * columns, the fixed fills, bands and boxes of the editor layout, and the return to text mode. The
 * fixture sets the colour mode with shadow colour 8 at construction and reads pixels back through
 * PixelColour. LinePixels sets the mode again before each line, so only that line carries colour
 * 14.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "editor/platform/ega.hpp"
#include "pc/font8x8.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using Pixel = std::pair<int, int>;

class EgaScreenTest : public ::testing::Test {
 protected:
  // The mode set leaves every pixel at colour 0, which the tests count on as the background.
  EgaScreenTest() { screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow); }

  int At(int x, int y) const { return machine.ega().PixelColour(x, y); }
  // A row-major copy of all 640x350 pixel colours, used to compare the whole screen before and
  // after drawing.
  std::vector<std::uint8_t> Snapshot() const {
    std::vector<std::uint8_t> all;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) all.push_back(machine.ega().PixelColour(x, y));
    return all;
  }
  std::set<Pixel> PixelsOfColour(int colour) const {
    std::set<Pixel> found;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x)
        if (At(x, y) == colour) found.insert({x, y});
    return found;
  }
  // Every pixel of row `y` in [x0, x1] has `colour`.
  bool RowIs(int y, int x0, int x1, int colour) const {
    for (int x = x0; x <= x1; ++x)
      if (At(x, y) != colour) return false;
    return true;
  }
  std::set<Pixel> LinePixels(int x1, int y1, int x2, int y2) {
    screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow);
    screen.SetColour(kInk);
    screen.DrawLine(x1, y1, x2, y2);
    return PixelsOfColour(kInk);
  }

  static constexpr std::uint8_t kShadow = 8;
  static constexpr std::uint8_t kInk = 14;
  testing_support::TestHost host;
  // mutable so the const helpers can call ega() through it.
  mutable pc::Pc machine{host};
  tov::EgaScreen screen{machine};
};

TEST_F(EgaScreenTest, LineIsFourConnectedFromLeftToRight) {
  // From (0,0) to (5,2) each step moves in x or in y, never both, giving 5 + 2 + 1 = 8 pixels;
  // swapping the ends must give the same set.
  const std::set<Pixel> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {5, 2}};
  EXPECT_EQ(LinePixels(0, 0, 5, 2), expected);
  EXPECT_EQ(LinePixels(5, 2, 0, 0), expected);
  // A line of zero length sets exactly its one point.
  EXPECT_EQ(LinePixels(300, 100, 300, 100), (std::set<Pixel>{{300, 100}}));
}

TEST_F(EgaScreenTest, LinesOfEveryDirectionHaveDxPlusDyPlusOnePixels) {
  const struct {
    int x1, y1, x2, y2;
  } cases[] = {{10, 10, 10, 20}, {10, 20, 10, 10}, {10, 10, 30, 10}, {10, 10, 13, 40},
               {40, 40, 10, 30}, {0, 349, 639, 0}, {100, 50, 107, 43}};
  for (const auto& c : cases) {
    const std::set<Pixel> pixels = LinePixels(c.x1, c.y1, c.x2, c.y2);
    // A 4-connected line has one pixel per unit step plus the start: for (10,10) to (13,40) that
    // is 3 + 30 + 1 = 34.
    const std::size_t expected = static_cast<std::size_t>(std::abs(c.x2 - c.x1) + std::abs(c.y2 - c.y1) + 1);
    EXPECT_EQ(pixels.size(), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_TRUE(pixels.contains({c.x1, c.y1}));
    EXPECT_TRUE(pixels.contains({c.x2, c.y2}));
    EXPECT_EQ(LinePixels(c.x2, c.y2, c.x1, c.y1), pixels);
  }
}

TEST_F(EgaScreenTest, XorDrawingTwiceRestoresTheScreen) {
  // Something other than blank is drawn first, so the XOR test restores real content.
  screen.ClearWaveArea(0, 1);
  screen.DrawText("Mark", 20, 3, 15);
  const auto before = Snapshot();
  screen.SetXorMode(true);
  screen.SetColour(kInk);
  screen.DrawLine(5, 3, 200, 120);
  // The command bar fill also runs in XOR mode, so it too must cancel on the second pass.
  screen.ClearCommandBar(6);
  EXPECT_NE(Snapshot(), before);
  screen.SetColour(kInk);  // the fill left its own colour in set/reset
  screen.DrawLine(5, 3, 200, 120);
  screen.ClearCommandBar(6);
  // The same XOR drawing done twice with the same colour cancels out pixel for pixel.
  EXPECT_EQ(Snapshot(), before);
  screen.SetXorMode(false);
  // Leaving XOR mode puts graphics register 3 back to 0, the plain replace function.
  EXPECT_EQ(machine.ega().GraphicsRegister(3), 0x00);
}

// Colour of pixel column `x` (0..7) of glyph `code`, row k, shifted right by `shift`.
bool GlyphBit(std::uint8_t code, int k, int x, int shift) {
  if (k < 0 || k > 7) return false;
  // Each glyph is 8 bytes, one per pixel row with the top bit leftmost; shifting right by `shift`
  // moves the glyph that many pixels right within its byte.
  const std::uint8_t row = static_cast<std::uint8_t>(pc::kFont8x8[code * 8u + static_cast<unsigned>(k)] >> shift);
  // Shifting left by x brings bit 7 - x into the top bit, so x = 0 is the leftmost pixel.
  return ((row << x) & 0x80) != 0;
}

TEST_F(EgaScreenTest, TextWithShadowOneRowLowerAndOnePixelRight) {
  ASSERT_TRUE(screen.shadow_armed());
  // The glyph occupies pixel rows 10 to 17 of text column 0 in colour 15, and its shadow is the
  // glyph one pixel right and one row down in colour 8.
  screen.DrawText("A", 10, 0, 15);
  int glyph_pixels = 0;
  int shadow_pixels = 0;
  for (int y = 8; y <= 20; ++y) {
    for (int x = 0; x < 16; ++x) {
      int expected = 0;
      // The glyph is tested first, so where glyph and shadow overlap the glyph colour must win.
      if (x < 8 && GlyphBit('A', y - 10, x, 0)) {
        expected = 15;
        ++glyph_pixels;
      } else if (x < 8 && GlyphBit('A', y - 11, x, 1)) {
        expected = kShadow;
        ++shadow_pixels;
      }
      EXPECT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_GT(glyph_pixels, 10);
  EXPECT_GT(shadow_pixels, 3);
  EXPECT_EQ(At(7, 18), 0);  // the glyph's rightmost column has no shadow
}

TEST_F(EgaScreenTest, MonochromeModeDrawsNoShadowAndKeepsTheBackground) {
  tov::EgaScreen mono(machine);
  mono.SetVideoMode(pc::kVideoModeEgaMono, kShadow);
  EXPECT_FALSE(mono.shadow_armed());
  // Edge rows 40 and 51 enclose ten inside rows over pixel columns 80 to 103, all in colour 1; the
  // text at row 42, column 11 covers x 88 to 95.
  mono.DrawBox(40, 10, 3, 10, 1, 1);
  mono.DrawText("\xCD", 42, 11, 7);
  for (int y = 41; y <= 51; ++y) {
    for (int x = 88; x < 96; ++x) {
      // Outside the glyph's eight rows GlyphBit is false, so rows 41, 50 and 51 must keep the box
      // colour, and no shadow shows anywhere.
      EXPECT_EQ(At(x, y), GlyphBit(0xCD, y - 42, x - 88, 0) ? 7 : 1) << x << "," << y;
    }
  }
}

TEST_F(EgaScreenTest, TextPastColumn79ContinuesAtTheLeftEdgeOneRowLower) {
  // Column 79 is pixels 632 to 639; the second character wraps to column 0 only one pixel row
  // lower, at 101, not one text row lower.
  screen.DrawText("AB", 100, 79, 15);
  for (int k = 0; k < 8; ++k) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(At(632 + x, 100 + k) == 15, GlyphBit('A', k, x, 0));
      EXPECT_EQ(At(x, 101 + k) == 15, GlyphBit('B', k, x, 0));
    }
  }
}

TEST_F(EgaScreenTest, WaveColumnsOfSilenceAreOneLineAtRow64) {
  const std::uint32_t data = 0x20000;
  auto fill = [&](std::uint8_t value) {
    for (std::uint32_t i = 0; i < 700; ++i) machine.memory().Write8(data + i, value);
  };
  const struct {
    std::uint8_t byte;
    std::uint8_t sign;
    int window;
    int row;
  } cases[] = {{0x80, 0x00, 0, 64}, {0x00, 0x80, 0, 64}, {0x80, 0x00, 1, 149 + 64}, {0x00, 0x80, 1, 149 + 64}};
  for (const auto& c : cases) {
    screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow);
    fill(c.byte);
    // Each column joins its byte to the next one, so 640 columns at step 1 read 641 bytes; 700 are
    // filled.
    screen.PlotWaveColumns(pc::NormalisedPointer(data), 1, c.sign, c.window, kInk);
    std::set<Pixel> expected;
    for (int x = 0; x < 640; ++x) expected.insert({x, c.row});
    EXPECT_EQ(PixelsOfColour(kInk), expected) << int{c.byte} << " window " << c.window;
  }
}

TEST_F(EgaScreenTest, WaveColumnJoinsItsByteToTheNextColumnsByte) {
  // Bytes 0, 255, 0, 255, ... at a step of 3: every column spans rows 0..127.
  const std::uint32_t data = 0x30000;
  // Sample x sits at byte 3x, and i / 3 alternates 00h and FFh from one sample to the next; with
  // sign 0 a byte maps to row byte / 2 of the window, so 00h is row 0 and FFh is row 127.
  for (std::uint32_t i = 0; i < 3 * 641; ++i) machine.memory().Write8(data + i, (i / 3) % 2 ? 0xFF : 0x00);
  screen.PlotWaveColumns(pc::NormalisedPointer(data), 3, 0, 1, kInk);
  for (int x : {0, 1, 320, 639}) {
    EXPECT_EQ(At(x, 148), 0);
    EXPECT_EQ(At(x, 149), kInk);
    EXPECT_EQ(At(x, 149 + 127), kInk);
    // Rows 148 and 277 bound each column on both sides, so the column is exactly 128 pixels long.
    EXPECT_EQ(At(x, 149 + 128), 0);
  }
  // Step 0: every column shows the first byte.
  screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow);
  machine.memory().Write8(data, 0x40);
  screen.PlotWaveColumns(pc::NormalisedPointer(data), 0, 0, 0, kInk);
  // With step 0 each column and its neighbour read the same byte 40h, so every column is the
  // single pixel at row 40h / 2 = 32.
  EXPECT_EQ(PixelsOfColour(kInk).size(), 640u);
  EXPECT_EQ(At(639, 32), kInk);
}

TEST_F(EgaScreenTest, WaveWalkCrossesSegmentsWithLargeSteps) {
  // 640 steps of 7FFFh cover 20 MB: the walk wraps at 1 MB like real-mode
  // addresses do. Each column reads the linear address data + x*step.
  const std::uint32_t data = 0x10000;
  const std::uint16_t step = 0x7FFF;
  for (int x = 0; x <= 640; ++x) {
    // Masking with kAddressMask wraps the sum like a real-mode address; columns whose byte would
    // fall in A0000h to AFFFFh are skipped because that range is not written as RAM here.
    const std::uint32_t linear = (data + static_cast<std::uint32_t>(x) * step) & pc::kAddressMask;
    if (linear >= 0xA0000 && linear < 0xB0000) continue;  // not RAM
    // Bytes alternate 40h and C0h, which map to rows 20h and 60h.
    machine.memory().Write8(linear, static_cast<std::uint8_t>(x % 2 ? 0xC0 : 0x40));
  }
  // Segment 0FFFh, offset 10h is linear 0FFF0h + 10h = 10000h, the same as data, but given in a
  // different segment:offset form.
  screen.PlotWaveColumns(pc::FarPtr{0x0FFF, 0x0010}, step, 0, 0, kInk);
  auto in_ram = [&](int x) {
    const std::uint32_t linear = (data + static_cast<std::uint32_t>(x) * step) & pc::kAddressMask;
    return linear < 0xA0000 || linear >= 0xB0000;
  };
  int checked = 0;
  for (int x = 0; x < 640; ++x) {
    if (!in_ram(x) || !in_ram(x + 1)) continue;  // a byte of the video window
    ++checked;
    // A column joining 40h and C0h must fill rows 20h to 60h and nothing just outside them.
    EXPECT_TRUE(At(x, 0x20) == kInk && At(x, 0x60) == kInk && At(x, 0x1F) == 0 && At(x, 0x61) == 0) << x;
  }
  // Most columns avoid the video window, so well over 500 of the 640 must have been checked.
  EXPECT_GT(checked, 500);
}

TEST_F(EgaScreenTest, FillsCoverExactlyTheirRowsAndColumns) {
  // Window 1 in colour 3 covers rows 149 to 281 only, and the rows just outside stay 0.
  screen.ClearWaveArea(1, 3);
  EXPECT_TRUE(RowIs(149, 0, 639, 3));
  EXPECT_TRUE(RowIs(281, 0, 639, 3));
  EXPECT_TRUE(RowIs(148, 0, 639, 0));
  EXPECT_TRUE(RowIs(282, 0, 639, 0));
  // The command bar fill covers rows 337 to 348 and leaves its border rows 336 and 349 alone.
  screen.ClearCommandBar(5);
  EXPECT_TRUE(RowIs(337, 0, 639, 5) && RowIs(348, 0, 639, 5));
  EXPECT_TRUE(RowIs(336, 0, 639, 0) && RowIs(349, 0, 639, 0));
  // The data fields start at row 134, are eight rows deep (134 to 141), and cover only the
  // character columns marked '#' below.
  screen.ClearDataFields(134, 9);
  const std::string expected_columns =
      "....................."  // 0..20
      "######............"      // 21..38
      "###.###.............."   // 39..59
      "#####...........####";   // 60..79
  for (int c = 0; c < 80; ++c) {
    const bool filled = c < static_cast<int>(expected_columns.size()) && expected_columns[static_cast<std::size_t>(c)] == '#';
    // Each character column is 8 pixels wide, from c*8 to c*8+7.
    EXPECT_EQ(RowIs(134, c * 8, c * 8 + 7, 9), filled) << "column " << c;
    EXPECT_EQ(RowIs(141, c * 8, c * 8 + 7, 9), filled) << "column " << c;
    EXPECT_FALSE(RowIs(142, c * 8, c * 8 + 7, 9)) << "column " << c;
  }
}

TEST_F(EgaScreenTest, BoxHasEdgeRowsAroundItsInside) {
  // Box at row 200, column 30, 20 columns wide, with 3 inside rows: edge rows 200 and 204 in
  // colour 12 and inside rows 201 to 203 in colour 1, over x 240 to 399.
  screen.DrawBox(200, 30, 20, 3, 12, 1);
  EXPECT_TRUE(RowIs(200, 240, 399, 12));
  EXPECT_TRUE(RowIs(201, 240, 399, 1) && RowIs(203, 240, 399, 1));
  EXPECT_TRUE(RowIs(204, 240, 399, 12));
  EXPECT_TRUE(RowIs(199, 0, 639, 0) && RowIs(205, 0, 639, 0));
  EXPECT_TRUE(RowIs(202, 0, 239, 0) && RowIs(202, 400, 639, 0));
}

TEST_F(EgaScreenTest, BandsPaintTheirRowsAndLeaveTheWindowsAlone) {
  // Rows that PaintBands must not touch carry colour 2 beforehand.
  screen.ClearWaveArea(0, 2);
  screen.ClearWaveArea(1, 2);
  screen.ClearCommandBar(2);
  screen.DrawBox(146, 0, 80, 1, 2, 2);  // rows 146..148
  screen.DrawBox(275, 0, 80, 0, 2, 2);  // rows 275 and 276
  // Designated initialisers name each band colour, so a swapped argument shows up as a wrong row
  // colour.
  screen.PaintBands({.sample_background = 1,
                     .dataline_border = 4,
                     .dataline_background = 7,
                     .info_background = 3,
                     .commandbar_border = 5});
  // The expected layout of every row: sample backgrounds, data line borders and backgrounds, the
  // info area and the command bar border; any other row must keep its colour 2.
  auto colour_of_row = [](int y) {
    if ((y >= 128 && y <= 132) || (y >= 277 && y <= 281)) return 1;
    if (y == 133 || y == 146 || y == 282 || y == 295) return 4;
    if ((y >= 134 && y <= 145) || (y >= 283 && y <= 294)) return 7;
    if (y >= 296 && y <= 335) return 3;
    if (y == 336 || y == 349) return 5;
    return 2;
  };
  for (int y = 0; y < 350; ++y) EXPECT_TRUE(RowIs(y, 0, 639, colour_of_row(y))) << "row " << y;
}

TEST_F(EgaScreenTest, InfoFieldsHaveTheirPositionsAndWidths) {
  const struct {
    int field, row, column, width;
  } fields[] = {{1, 314, 11, 5},  {2, 314, 32, 6},  {3, 314, 41, 7}, {4, 325, 11, 6}, {5, 325, 32, 6},
                {6, 325, 41, 7},  {7, 136, 0, 12},  {8, 285, 0, 12}, {9, 314, 63, 3}, {10, 325, 63, 5}};
  for (const auto& f : fields) {
    screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow);
    // Each field is 9 pixel rows deep from its row, and `width` character columns of 8 pixels wide
    // from its column.
    screen.ClearInfoField(f.field, 11);
    std::set<Pixel> expected;
    for (int y = f.row; y < f.row + 9; ++y)
      for (int x = f.column * 8; x < (f.column + f.width) * 8; ++x) expected.insert({x, y});
    EXPECT_EQ(PixelsOfColour(11), expected) << "field " << f.field;
  }
  screen.SetVideoMode(pc::kVideoModeEgaColour, kShadow);
  // Field numbers 0 and 11 lie outside 1 to 10 and draw nothing.
  screen.ClearInfoField(0, 11);
  screen.ClearInfoField(11, 11);
  EXPECT_TRUE(PixelsOfColour(11).empty());
}

TEST_F(EgaScreenTest, RestoreTextModeLeavesTheControllerAsTheBiosExpects) {
  screen.SetColour(4);
  screen.RestoreTextMode();
  // In EGA terms, register 1 is enable set/reset and register 8 is the bit mask; the BIOS text
  // routines expect them at 0 and FFh.
  EXPECT_EQ(machine.ega().GraphicsRegister(1), 0x00);
  EXPECT_EQ(machine.ega().GraphicsRegister(8), 0xFF);
  EXPECT_EQ(machine.video_bios().Mode(), 0x03);
  EXPECT_EQ(host.modes, std::string("\x10\x03"));
  // After the switch back, the screen draws with the same 8x8 font the video BIOS reports.
  EXPECT_EQ(screen.font(), machine.video_bios().Font8x8());
}

}  // namespace
