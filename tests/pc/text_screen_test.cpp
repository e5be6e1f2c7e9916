// The text screen, the video BIOS cursor, the adapter kind and the keyboard
// flags byte with the Insert state.
#include <gtest/gtest.h>

#include "host/keymap.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;

TEST(TextScreen, CellsAreCharacterAndAttributePairsAtTheAdaptersBuffer) {
  const struct {
    pc::DisplayAdapter adapter;
    std::uint32_t buffer;
    std::uint8_t mode;
    std::uint16_t equipment_video_bits;
  } cases[] = {{pc::DisplayAdapter::kEgaColour, 0xB8000, 0x03, 0x20},
               {pc::DisplayAdapter::kHerculesMono, 0xB0000, 0x07, 0x30}};
  for (const auto& c : cases) {
    TestHost host;
    pc::Pc machine(host, pc::PcOptions{c.adapter, {}});
    EXPECT_EQ(machine.video_bios().Mode(), c.mode);
    EXPECT_EQ(machine.memory().Read8(0x449u), c.mode);
    EXPECT_EQ(machine.memory().Read16(0x410u) & 0x30, c.equipment_video_bits);
    pc::TextScreen screen = machine.video_bios().text_screen();
    EXPECT_EQ(screen.buffer_address(), c.buffer);
    // Column 79 of row 24 is the last cell of the 4000 bytes.
    screen.Put(79, 24, pc::TextCell{0xD9, 0x17});
    EXPECT_EQ(machine.memory().Read8(c.buffer + 3998), 0xD9);
    EXPECT_EQ(machine.memory().Read8(c.buffer + 3999), 0x17);
    machine.memory().Write8(c.buffer + 2 * 81, 'A');  // column 1, row 1
    EXPECT_EQ(screen.At(1, 1).character, 'A');
    EXPECT_EQ(screen.Snapshot()[81].character, 'A');
    EXPECT_EQ(screen.At(0, 0), (pc::TextCell{' ', 0x07}));  // power-on: blanks, light grey
  }
}

TEST(TextScreen, MonochromeCardTakesOnlyItsTextMode) {
  TestHost host;
  pc::Pc machine(host, pc::PcOptions{pc::DisplayAdapter::kHerculesMono, {}});
  machine.video_bios().SetMode(0x10);
  machine.video_bios().SetMode(0x03);
  EXPECT_EQ(machine.video_bios().Mode(), 0x07);
  EXPECT_EQ(host.modes, "");
  machine.video_bios().text_screen().Put(5, 5, {'x', 0x70});
  machine.video_bios().SetMode(0x07);  // a mode set clears the screen
  EXPECT_EQ(host.modes, "\x07");
  EXPECT_EQ(machine.video_bios().text_screen().At(5, 5), (pc::TextCell{' ', 0x07}));
}

TEST(VideoBios, CursorPositionAndShapeLiveInTheBiosDataArea) {
  TestHost host;
  pc::Pc machine(host);
  pc::VideoBios& bios = machine.video_bios();
  EXPECT_EQ(bios.GetCursorShape(), (pc::CursorShape{6, 7}));
  bios.SetCursorPosition({79, 24});
  EXPECT_EQ(machine.memory().Read16(0x450u), 0x184F);  // row high, column low
  EXPECT_EQ(bios.GetCursorPosition(), (pc::CursorPosition{79, 24}));
  bios.SetCursorShape({0x20, 0});
  EXPECT_TRUE(bios.GetCursorShape().hidden());
  EXPECT_EQ(machine.memory().Read16(0x460u), 0x2000);  // start high, end low
  bios.SetCursorShape({0, 7});
  EXPECT_FALSE(bios.GetCursorShape().hidden());
  bios.SetMode(0x03);  // a mode set brings the cursor home with its normal shape
  EXPECT_EQ(bios.GetCursorPosition(), (pc::CursorPosition{0, 0}));
  EXPECT_EQ(bios.GetCursorShape(), bios.NormalCursorShape());
  pc::Pc mono(host, pc::PcOptions{pc::DisplayAdapter::kHerculesMono, {}});
  EXPECT_EQ(mono.video_bios().GetCursorShape(), (pc::CursorShape{12, 13}));  // 14-line cells
}

TEST(VideoBios, WriteCellsTeletypeAndScroll) {
  TestHost host;
  pc::Pc machine(host);
  pc::VideoBios& bios = machine.video_bios();
  pc::TextScreen screen = bios.text_screen();
  bios.SetCursorPosition({78, 0});
  bios.WriteCells({'#', 0x1E}, 3);  // runs on into the next row; the cursor stays
  EXPECT_EQ(screen.At(79, 0), (pc::TextCell{'#', 0x1E}));
  EXPECT_EQ(screen.At(0, 1), (pc::TextCell{'#', 0x1E}));
  EXPECT_EQ(screen.At(1, 1).character, ' ');
  EXPECT_EQ(bios.GetCursorPosition(), (pc::CursorPosition{78, 0}));
  EXPECT_EQ(bios.ReadCell(), (pc::TextCell{'#', 0x1E}));

  bios.SetCursorPosition({0, 24});
  screen.Put(0, 1, {'T', 0x13});
  for (char c : std::string("ab\r\n")) bios.Teletype(static_cast<std::uint8_t>(c));
  EXPECT_EQ(screen.At(0, 23).character, 'a');  // the screen scrolled up one row
  EXPECT_EQ(screen.At(0, 0), (pc::TextCell{'T', 0x13}));
  EXPECT_EQ(bios.GetCursorPosition(), (pc::CursorPosition{0, 24}));

  bios.ScrollUp(0, 0x70, 10, 5, 12, 6);  // 0 lines blanks the window
  EXPECT_EQ(screen.At(10, 5), (pc::TextCell{' ', 0x70}));
  EXPECT_EQ(screen.At(12, 6), (pc::TextCell{' ', 0x70}));
  EXPECT_EQ(screen.At(13, 6).attribute, 0x07);
}

TEST(BiosKeyboard, InsTogglesTheInsertStateInTheFlagsByte) {
  TestHost host;
  pc::Pc machine(host);
  EXPECT_FALSE(machine.bios_keyboard().InsertActive());
  const pc::KeyStroke ins = *host::StrokeForName("Ins");
  for (const pc::KeyStroke& key : {ins, *host::StrokeForCharacter('x'), ins, ins}) host.keys.push_back(key);
  std::vector<std::uint8_t> flags;
  std::vector<std::uint16_t> words;
  for (int i = 0; i < 4; ++i) {
    words.push_back(machine.bios_keyboard().Read());
    flags.push_back(machine.memory().Read8(0x417u));
  }
  EXPECT_EQ(words, (std::vector<std::uint16_t>{0x5200, 0x2D78, 0x5200, 0x5200}));  // Ins reaches the buffer too
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{0x80, 0x80, 0x00, 0x80}));
  EXPECT_EQ(machine.bios_keyboard().Flags(), 0x80);
}

}  // namespace
