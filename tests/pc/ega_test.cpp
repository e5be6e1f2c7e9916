/*
 * Checks EGA planar writes: values sent to the graphics controller at 3CEh and the sequencer at
 * 3C4h decide how each processor write reaches the four planes, and a read first loads the latches
 * that masked pixels keep. Later tests cover BIOS mode sets and the ROM's 8x8 font.
 */
#include <gtest/gtest.h>

#include <bit>

#include "pc/font8x8.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;

constexpr std::uint32_t kVideo = 0xA0000;

class EgaAdapter : public ::testing::Test {
 protected:
  // The index goes in the low byte and the value in the high byte, so one 16-bit write sets a
  // graphics controller register.
  void Gc(std::uint8_t index, std::uint8_t value) {
    machine.Out16(0x3CE, static_cast<std::uint16_t>(index | value << 8));
  }
  void MapMask(std::uint8_t planes) { machine.Out16(0x3C4, static_cast<std::uint16_t>(0x02 | planes << 8)); }
  // The read-modify-write the drawing code does for every byte.
  void Touch(std::uint32_t offset, std::uint8_t value = 0xFF) {
    (void)machine.memory().Read8(kVideo + offset);
    machine.memory().Write8(kVideo + offset, value);
  }
  std::uint8_t Plane(int p, std::uint32_t offset) { return machine.ega().PlaneByte(p, offset); }

  TestHost host;
  pc::Pc machine{host};
};

TEST_F(EgaAdapter, SetResetPaintsMaskedPixelsInEveryPlane) {
  // Register 0 holds the set/reset colour and register 1 enables it for all planes. The bit mask
  // F0h lets through only pixels 24 to 27, the left half of byte 3.
  Gc(0, 0x05);  // colour 5: planes 0 and 2
  Gc(1, 0x0F);
  Gc(8, 0xF0);
  Touch(3, 0x00);  // the processor byte is ignored under enable set/reset
  EXPECT_EQ(Plane(0, 3), 0xF0);
  EXPECT_EQ(Plane(1, 3), 0x00);
  EXPECT_EQ(Plane(2, 3), 0xF0);
  EXPECT_EQ(Plane(3, 3), 0x00);
  EXPECT_EQ(machine.ega().PixelColour(3 * 8, 0), 5);
  EXPECT_EQ(machine.ega().PixelColour(3 * 8 + 4, 0), 0);
}

TEST_F(EgaAdapter, PixelsOutsideTheBitMaskKeepTheirLatchedColour) {
  Gc(1, 0x0F);
  Gc(0, 0x0E);
  Gc(8, 0xFF);
  // This touch fills pixels 80 to 87 with colour 0Eh, and the next touch's read loads them into
  // the latches.
  Touch(10);
  Gc(0, 0x01);
  // 81h passes only the outer pixels, 80 and 87, which take colour 1.
  Gc(8, 0x81);
  Touch(10);
  EXPECT_EQ(machine.ega().PixelColour(80, 0), 1);
  EXPECT_EQ(machine.ega().PixelColour(87, 0), 1);
  for (int x = 81; x <= 86; ++x) EXPECT_EQ(machine.ega().PixelColour(x, 0), 0x0E) << x;
}

TEST_F(EgaAdapter, EnableSetResetPicksPlanesThatTakeTheProcessorByte) {
  Gc(0, 0x0F);
  Gc(1, 0x03);  // planes 0 and 1 from set/reset, planes 2 and 3 from the byte
  Gc(8, 0xFF);
  Touch(0, 0x3C);
  EXPECT_EQ(Plane(0, 0), 0xFF);
  EXPECT_EQ(Plane(1, 0), 0xFF);
  EXPECT_EQ(Plane(2, 0), 0x3C);
  EXPECT_EQ(Plane(3, 0), 0x3C);
}

TEST_F(EgaAdapter, FunctionSelectCombinesWithTheLatches) {
  const struct {
    std::uint8_t function;
    std::uint8_t expected;  // plane 0 after writing FFh over 0Fh
  } cases[] = {{0x00, 0xFF}, {0x08, 0x0F}, {0x10, 0xFF}, {0x18, 0xF0}};
  for (const auto& c : cases) {
    Gc(1, 0x00);
    Gc(3, 0x00);
    Gc(8, 0xFF);
    MapMask(0x01);
    Touch(20, 0x0F);
    // Each case first writes 0Fh into plane 0 alone with function 0, then writes FFh with the
    // function under test: 08h ANDs to 0Fh, 10h ORs to FFh and 18h XORs to F0h.
    Gc(3, c.function);
    Touch(20, 0xFF);
    EXPECT_EQ(Plane(0, 20), c.expected) << int{c.function};
  }
}

TEST_F(EgaAdapter, XorTwiceRestoresAndWriteWithoutReadUsesOldLatches) {
  Gc(1, 0x0F);
  Gc(0, 0x09);
  Gc(8, 0xFF);
  Touch(5);
  // With function 18h, colour 0Fh and bit mask 3Ch, pixels 42 to 45 go from 9 to 9 XOR 0Fh, which
  // is 6, and a second touch turns them back.
  Gc(3, 0x18);
  Gc(0, 0x0F);
  Gc(8, 0x3C);
  Touch(5);
  EXPECT_EQ(machine.ega().PixelColour(42, 0), 0x06);
  Touch(5);
  for (int x = 40; x < 48; ++x) EXPECT_EQ(machine.ega().PixelColour(x, 0), 0x09) << x;
  // A write without a read combines with whatever the latches last loaded.
  Gc(3, 0x00);
  Gc(8, 0x00);
  // Bit mask 0 takes every pixel from the latches, which the last touch loaded from byte 5, so
  // pixel 48 gets the colour that pixel 40 had: 9.
  machine.memory().Write8(kVideo + 6, 0);
  EXPECT_EQ(machine.ega().PixelColour(48, 0), 0x09);
}

TEST_F(EgaAdapter, MapMaskAndReadMapSelect) {
  Gc(1, 0x0F);
  Gc(0, 0x0F);
  Gc(8, 0xFF);
  // Only plane 2 may change, so colour 0Fh leaves just its bit 2, which is colour 4.
  MapMask(0x04);
  Touch(7);
  EXPECT_EQ(machine.ega().PixelColour(56, 0), 0x04);
  for (std::uint8_t map = 0; map < 4; ++map) {
    Gc(4, map);
    EXPECT_EQ(machine.memory().Read8(kVideo + 7), map == 2 ? 0xFF : 0x00) << int{map};
  }
}

TEST_F(EgaAdapter, ModeSetClearsPlanesAndTextModeFillsBlanks) {
  machine.memory().Write8(0xB8000, 'x');
  machine.video_bios().SetMode(0x10);
  Gc(1, 0x0F);
  Gc(0, 0x0C);
  Gc(8, 0xFF);
  // At 80 bytes a row, offset 27999 is the last byte of row 349, holding pixels 632 to 639.
  Touch(27999);
  EXPECT_EQ(machine.ega().PixelColour(639, 349), 0x0C);
  machine.video_bios().SetMode(0x10);
  EXPECT_EQ(machine.ega().PixelColour(639, 349), 0);
  EXPECT_EQ(machine.ega().GraphicsRegister(8), 0xFF);
  machine.video_bios().SetMode(0x03);
  // Text mode fills all 80 by 25 cells with a space on attribute 07h, up to the last attribute
  // byte.
  EXPECT_EQ(machine.memory().Read8(0xB8000), ' ');
  EXPECT_EQ(machine.memory().Read8(0xB8001), 0x07);
  EXPECT_EQ(machine.memory().Read8(0xB8000 + 80 * 25 * 2 - 1), 0x07);
  EXPECT_EQ(host.modes, std::string("\x10\x10\x03"));
}

class ModeWatcher : public TestHost {
 public:
  // Runs before the mode set clears the planes, so the pixel read here still shows the old
  // picture.
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t mode) override {
    TestHost::BeforeVideoModeSet(pc, mode);
    colour_seen = pc.ega().PixelColour(0, 0);
  }
  int colour_seen = -1;
};

TEST(VideoBios, HostSeesTheOldPictureBeforeTheModeSetClearsIt) {
  ModeWatcher host;
  pc::Pc machine(host);
  machine.video_bios().SetMode(0x10);
  // Enables set/reset for all planes, then sets colour 0Ah, so the touch of byte 0 paints pixel 0
  // with 0Ah.
  machine.Out16(0x3CE, 0x0F01);
  machine.Out16(0x3CE, 0x0A00);
  (void)machine.memory().Read8(kVideo);
  machine.memory().Write8(kVideo, 0xFF);
  machine.video_bios().SetMode(0x03);
  EXPECT_EQ(host.colour_seen, 0x0A);
  EXPECT_FALSE(machine.video_bios().InGraphicsMode());
}

TEST(VideoBios, UnknownModeChangesNothing) {
  TestHost host;
  pc::Pc machine(host);
  machine.video_bios().SetMode(0x13);
  EXPECT_EQ(machine.video_bios().Mode(), 0x03);
  EXPECT_TRUE(host.modes.empty());
}

// The glyph of `code` as the ROM holds it in PC memory.
std::array<std::uint8_t, 8> RomGlyph(pc::Pc& machine, std::uint8_t code) {
  const std::uint32_t base = pc::LinearAddress(machine.video_bios().Font8x8()) + 8u * code;
  std::array<std::uint8_t, 8> rows{};
  for (std::uint32_t k = 0; k < 8; ++k) rows[k] = machine.memory().Read8(base + k);
  return rows;
}

TEST(Font8x8, RomCarriesCodePage437Glyphs) {
  TestHost host;
  pc::Pc machine(host);
  EXPECT_EQ(machine.video_bios().Font8x8(), (pc::FarPtr{0xC000, 0x3000}));
  const std::array<std::uint8_t, 8> letter_a = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  EXPECT_EQ(RomGlyph(machine, 'A'), letter_a);
  EXPECT_EQ(RomGlyph(machine, 0x20), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(RomGlyph(machine, 0x00), (std::array<std::uint8_t, 8>{}));
  // CDh: two full-width horizontal lines, not one.
  int full_rows = 0;
  for (std::uint8_t row : RomGlyph(machine, 0xCD)) full_rows += row == 0xFF ? 1 : 0;
  EXPECT_EQ(full_rows, 2);
  // Double and single corners, arrow and triangle are told apart.
  EXPECT_NE(RomGlyph(machine, 0xC9), RomGlyph(machine, 0xDA));
  EXPECT_NE(RomGlyph(machine, 0x18), RomGlyph(machine, 0x1E));
}

TEST(Font8x8, EveryPictureCharacterHasPixels) {
  // Only 00h, the blank 20h and FFh (no-break space) are empty.
  for (int code = 0; code < 256; ++code) {
    int bits = 0;
    for (int k = 0; k < 8; ++k) bits += std::popcount(pc::kFont8x8[static_cast<std::size_t>(code * 8 + k)]);
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(bits == 0, blank) << "code " << code;
  }
}

}  // namespace
