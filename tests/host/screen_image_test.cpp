/*
 * Checks how the host turns a video mode and a colour value into RGB, and how it captures the
 * machine's screen as an RGB image. The first test calls DisplayColour directly. The second sets
 * EGA pixels through the graphics controller ports, compares the captured bytes, then switches to
 * text mode and expects a black image.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/screen_image.hpp"
#include "tests/support/test_host.hpp"

namespace {

bool Same(host::Rgb a, host::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The cases show two bits at work in mode 0x0F. Bit 0 or bit 2 alone gives normal, both give
// bright, and 0x0A (bits 1 and 3) gives black.
TEST(ScreenImage, MonochromeShowsVideoAndIntensityPlanes) {
  const struct {
    std::uint8_t colour;
    host::Rgb shown;
  } cases[] = {{0x00, host::kMonoBlack}, {0x01, host::kMonoNormal}, {0x05, host::kMonoBright},
               {0x07, host::kMonoBright}, {0x04, host::kMonoNormal}, {0x0A, host::kMonoBlack}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Same(host::DisplayColour(0x0F, c.colour), c.shown)) << int{c.colour};
  }
  // Mode 0x10 gives colour 6 as brown, with green halved, rather than as dark yellow.
  EXPECT_TRUE(Same(host::DisplayColour(0x10, 0x06), host::Rgb{0xAA, 0x55, 0x00}));  // brown
  EXPECT_TRUE(Same(host::DisplayColour(0x10, 0x0E), host::Rgb{0xFF, 0xFF, 0x55}));
}

TEST(ScreenImage, CaptureRendersThePlanesInTheModesColours) {
  testing_support::TestHost link;
  pc::Pc machine(link);
  machine.video_bios().SetMode(0x10);
  // Out16 to 0x3CE sends the register index in the low byte and the value in the high byte. Here
  // enable set/reset (1) is set to all planes, set/reset (0) to colour 9, and the bit mask (8) to
  // bit 0.
  machine.Out16(0x3CE, 0x0F01);
  machine.Out16(0x3CE, 0x0900);  // light blue
  machine.Out16(0x3CE, 0x0108);  // rightmost pixel of the byte
  // 80 bytes make one 640-pixel row, so this is the last byte of row 349.
  const std::uint32_t last_byte = 0xA0000 + 349 * 80 + 79;
  (void)machine.memory().Read8(last_byte);
  machine.memory().Write8(last_byte, 0xFF);
  host::RgbImage image = host::CaptureScreen(machine);
  ASSERT_EQ(image.rgb.size(), 640u * 350u * 3u);
  const std::size_t last = image.rgb.size() - 3;
  // Colour 9 is 55,55,FF, held in the image's last three bytes.
  EXPECT_EQ(image.rgb[last], 0x55);
  EXPECT_EQ(image.rgb[last + 1], 0x55);
  EXPECT_EQ(image.rgb[last + 2], 0xFF);
  // This is the blue byte of pixel 638, which the bit mask left out.
  EXPECT_EQ(image.rgb[last - 1], 0x00);  // its neighbour stays black
  machine.video_bios().SetMode(0x03);
  image = host::CaptureScreen(machine);
  // Text mode does not show the planes: the blank text screen is all black.
  EXPECT_TRUE(std::all_of(image.rgb.begin(), image.rgb.end(), [](std::uint8_t v) { return v == 0; }));
}

}  // namespace
