// The text hosts: the text dump, the headless text host driving text_demo
// (keys, shot:FILE, the last screen, a used-up script, bad settings), the
// screen capture of text mode, and the terminal host's translations and
// its refusal to run without a terminal.
#include <curses.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/screen_image.hpp"
#include "host/screen_out.hpp"
#include "host/terminal/terminal_host.hpp"
#include "host/text_dump.hpp"
#include "pc/pc.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::optional<std::string>>;

// getline drops each newline, so a trailing newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number of characters (not bytes) of a UTF-8 line.
std::size_t Characters(const std::string& utf8) {
  // Each UTF-8 character has exactly one byte that is not a continuation byte (10xxxxxx), so
  // counting those bytes gives the character count.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The dump's text rows are UTF-8, so a box character takes 3 bytes. Its attribute rows are two hex
// digits per cell, 160 per row. Row 0's attributes are 17, 9E, 77 times 07, then 70.
TEST(TextDump, TwentyFiveRowsOfTextAnEmptyLineAndTwentyFiveRowsOfAttributes) {
  pc::TextScreen::Cells cells;
  cells.fill(pc::TextCell{' ', 0x07});
  cells[0] = {0xDA, 0x17};   // ┌
  cells[1] = {0xC4, 0x9E};   // ─
  cells[79] = {0x00, 0x70};  // code 0 shows as a blank
  cells[80] = {'A', 0xFF};
  const std::vector<std::string> lines = Lines(host::TextDump(cells));
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "┌─" + std::string(78, ' '));
  EXPECT_EQ(lines[1], "A" + std::string(79, ' '));
  // Rows have different byte lengths, but every row is 80 characters.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Characters(lines[static_cast<std::size_t>(row)]), 80u) << row;
  EXPECT_EQ(lines[25], "");
  std::string row0 = "179E";
  for (int i = 2; i < 79; ++i) row0 += "07";
  row0 += "70";
  EXPECT_EQ(lines[26], row0);
  EXPECT_EQ(lines[27].substr(0, 4), "FF07");
  for (int row = 26; row < 51; ++row) EXPECT_EQ(lines[static_cast<std::size_t>(row)].size(), 160u) << row;
}

class HeadlessTextHostTest : public ::testing::Test {
 protected:
  // Runs text_demo on the headless host with the key script, a fixed clock and an end-screen file;
  // entries in extra replace or add to these. The working directory is dir_, so shot:NAME files
  // land beside end.txt.
  testing_support::ProgramResult Run(const std::string& keys, Environment extra = {}) {
    Environment env = {{"TEXT_DEMO_HOST", "headless"},
                       {"TEXT_DEMO_KEYS", keys},
                       {"TEXT_DEMO_CLOCK", "1991-01-05T14:07:36"},
                       {"TEXT_DEMO_SCREEN_OUT", (dir_ / "end.txt").string()}};
    for (auto& [name, value] : extra) env[name] = value;
    testing_support::ProgramRun run;
    run.program = TOV_TEXT_DEMO;
    run.env = std::move(env);
    run.working_dir = dir_.string();
    return testing_support::Run(run);
  }
  std::vector<std::string> Dump(const char* name) { return Lines(testing_support::ReadTextFile(dir_ / name)); }

  fs::path dir_ = testing_support::FreshDirectory("headless_text");
};

TEST_F(HeadlessTextHostTest, KeysReachTheProgramAndShotsAreTextDumpsOfTheScreenThen) {
  // The a key, a shot, Insert, 2000 ms of waiting, Alt+X, a second shot, then Esc to end the
  // program.
  const auto r = Run("a shot:one.txt Ins wait:2000 A-x shot:two.txt Esc");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> one = Dump("one.txt");
  ASSERT_EQ(one.size(), 51u);
  // Nine bytes are the three box characters, three bytes each.
  EXPECT_EQ(one[0].substr(0, 9), "┌──");
  EXPECT_EQ(one[1].find("TEXT DEMO ↑↓←→ ░▒▓"), 3u + 29u);  // after "│" (3 bytes) and 29 blanks
  EXPECT_NE(one[3].find("Clock: 1991-01-05 day 6 14:07:36.00"), std::string::npos) << one[3];
  EXPECT_NE(one[4].find("Key: 1E61"), std::string::npos) << one[4];
  EXPECT_NE(one[5].find("Insert: off"), std::string::npos);
  EXPECT_NE(one[7].find("Program: text_demo "), std::string::npos) << one[7];  // its own file, as DOS gives it
  EXPECT_EQ(one[26].substr(0, 4), "1717");
  EXPECT_EQ(one[28].substr(0, 4), "171E");
  const std::vector<std::string> two = Dump("two.txt");
  ASSERT_EQ(two.size(), 51u);
  EXPECT_NE(two[4].find("Key: 2D00"), std::string::npos);  // Alt+X
  EXPECT_NE(two[5].find("Insert: on"), std::string::npos);
  // Two seconds of virtual time later, to a BIOS tick of 55 ms.
  EXPECT_TRUE(two[3].find("14:07:37.9") != std::string::npos || two[3].find("14:07:38.0") != std::string::npos)
      << two[3];
  // end.txt matches two.txt, so Esc ended the program without changing the screen.
  const std::vector<std::string> end = Dump("end.txt");  // the last screen, at the end
  ASSERT_EQ(end.size(), 51u);
  EXPECT_EQ(end, two);
}

// Q ends with code 3. A script that runs out while the program waits gives 9, with one line on
// stderr. A bad key name, an impossible date (30 February) or an unknown adapter gives 8.
TEST_F(HeadlessTextHostTest, ExitCodesAndAUsedUpScript) {
  const auto quit = Run("x Q");
  EXPECT_EQ(quit.exit_code, 3);
  const auto used_up = Run("x y");
  EXPECT_EQ(used_up.exit_code, 9);
  EXPECT_EQ(used_up.err, "text_demo: the key script is used up and the program waits for a key\n");
  EXPECT_NE(Dump("end.txt")[4].find("Key: 1579"), std::string::npos);  // the screen is still written
  const auto bad_keys = Run("x Nonsense");
  EXPECT_EQ(bad_keys.exit_code, 8);
  EXPECT_EQ(bad_keys.err.rfind("text_demo: TEXT_DEMO_KEYS: ", 0), 0u) << bad_keys.err;
  const auto bad_clock = Run("Esc", {{"TEXT_DEMO_CLOCK", "1991-02-30T00:00:00"}});
  EXPECT_EQ(bad_clock.exit_code, 8);
  EXPECT_NE(bad_clock.err.find("TEXT_DEMO_CLOCK"), std::string::npos);
  EXPECT_EQ(std::count(bad_clock.err.begin(), bad_clock.err.end(), '\n'), 1);
  const auto bad_adapter = Run("Esc", {{"TEXT_DEMO_ADAPTER", "cga"}});
  EXPECT_EQ(bad_adapter.exit_code, 8);
}

// The adapter setting from the environment appears on screen row 2.
TEST_F(HeadlessTextHostTest, MonoAdapterFromTheEnvironment) {
  const auto r = Run("shot:mono.txt Esc", {{"TEXT_DEMO_ADAPTER", "mono"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(Dump("mono.txt")[2].find("Adapter: mono"), std::string::npos);
}

// The child script creates a file next to itself and exits 5. R starts it, and screen row 6 then
// reports that code.
TEST_F(HeadlessTextHostTest, StartedProgramRunsAndItsExitCodeComesBack) {
  const fs::path child = dir_ / "child.sh";
  std::ofstream(child) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/child-ran\"\nexit 5\n";
  fs::permissions(child, fs::perms::owner_all);
  const auto r = Run("R shot:after.txt Esc", {{"TEXT_DEMO_CHILD", child.string()}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "child-ran"));
  EXPECT_NE(Dump("after.txt")[6].find("Child ended: code 5"), std::string::npos);
}

// With TEXT_DEMO_HOST unset, the terminal host is chosen. It refuses with a single stderr line
// that names the headless setting, prints nothing on stdout and exits with 8.
TEST(TerminalHost, WithoutATerminalOneLineAndExitCodeEight) {
  testing_support::ProgramRun run;
  run.program = TOV_TEXT_DEMO;
  run.env = {{"TEXT_DEMO_HOST", std::nullopt}};
  const auto r = testing_support::Run(run);
  EXPECT_EQ(r.exit_code, 8);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("text_demo: needs a terminal", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("TEXT_DEMO_HOST=headless"), std::string::npos);
  EXPECT_EQ(r.out, "");
}

TEST(TerminalHost, CursesKeysBecomeBiosWords) {
  // The extended codes 600 to 603 become Ctrl+Left 73h, Ctrl+Right 74h, Ctrl+Home 77h and Ctrl+End
  // 75h.
  const host::CursesExtendedKeys extended{600, 601, 602, 603};
  const struct {
    int code;
    bool key_code;
    std::uint16_t word;
  } cases[] = {{KEY_UP, true, 0x4800},   {KEY_DOWN, true, 0x5000},   {KEY_LEFT, true, 0x4B00},
               {KEY_RIGHT, true, 0x4D00}, {KEY_HOME, true, 0x4700},   {KEY_END, true, 0x4F00},
               {KEY_PPAGE, true, 0x4900}, {KEY_NPAGE, true, 0x5100},  {KEY_IC, true, 0x5200},
               {KEY_DC, true, 0x5300},    {KEY_F(1), true, 0x3B00},   {KEY_F(10), true, 0x4400},
               {600, true, 0x7300},       {601, true, 0x7400},        {602, true, 0x7700},
               {603, true, 0x7500},       {KEY_BACKSPACE, true, 0x0E08}, {KEY_ENTER, true, 0x1C0D},
               {'\r', false, 0x1C0D},     {0x7F, false, 0x0E08},      {0x1B, false, 0x011B},
               {'\t', false, 0x0F09},     {'a', false, 0x1E61},       {'Z', false, 0x2C5A},
               {0x12, false, 0x1312},     {0x1A, false, 0x2C1A},      {0xE9, false, 0x0082}};  // é is 82h
  // Plain characters get their PC scan code: Ctrl-R (12h) gives 13h and Ctrl-Z gives 2Ch. A
  // Latin-1 é (E9h) becomes code page 437's 82h with scan code 0.
  for (const auto& c : cases) {
    const auto stroke = host::StrokeForCursesKey(c.code, c.key_code, extended);
    ASSERT_TRUE(stroke) << c.code;
    EXPECT_EQ(stroke->bios_word, c.word) << c.code;
  }
  // F11 has no stroke here, and a character outside code page 437 has none either.
  EXPECT_FALSE(host::StrokeForCursesKey(KEY_F(11), true, extended));
  EXPECT_FALSE(host::StrokeForCursesKey(0x4E00, false, extended));  // no code page 437 character
}

TEST(TerminalHost, AttributesBecomeColoursOrMonochromeLooks) {
  using Look = host::TerminalLook;
  // Compares every field of the look.
  auto same = [](const Look& a, const Look& b) {
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse && a.underline == b.underline && a.invisible == b.invisible;
  };
  // With 256 colours, a bright foreground is colour+8 and bit 7 sets blink. With 8 colours, a
  // bright foreground becomes bold on the base colour. Colour 6 becomes COLOR_YELLOW. A mono
  // adapter, or zero colours, gives reverse, bold, underline or invisible over 7 on 0.
  const auto colour = pc::DisplayAdapter::kEgaColour;
  const auto mono = pc::DisplayAdapter::kHerculesMono;
  const struct {
    std::uint8_t attribute;
    pc::DisplayAdapter adapter;
    int colours;
    Look look;
  } cases[] = {
      {0x1E, colour, 256, {COLOR_YELLOW + 8, COLOR_BLUE, false, false, false, false, false}},
      {0x13, colour, 256, {COLOR_CYAN, COLOR_BLUE, false, false, false, false, false}},
      {0x9E, colour, 256, {COLOR_YELLOW + 8, COLOR_BLUE, false, true, false, false, false}},
      {0x70, colour, 16, {COLOR_BLACK, COLOR_WHITE, false, false, false, false, false}},
      {0x1E, colour, 8, {COLOR_YELLOW, COLOR_BLUE, true, false, false, false, false}},
      {0x46, colour, 8, {COLOR_YELLOW, COLOR_RED, false, false, false, false, false}},
      {0x70, mono, 256, {7, 0, false, false, true, false, false}},
      {0x1E, mono, 256, {7, 0, true, false, false, false, false}},
      {0x01, mono, 256, {7, 0, false, false, false, true, false}},
      {0x00, mono, 256, {7, 0, false, false, false, false, true}},
      {0x70, colour, 0, {7, 0, false, false, true, false, false}},
  };
  for (const auto& c : cases) EXPECT_TRUE(same(host::LookOfAttribute(c.attribute, c.adapter, c.colours), c.look)) << int{c.attribute};
}

// Text mode is captured at 640x200, one 8x8 cell per character. Cell 0's full block fills pixels 0
// to 7 with yellow (EGA index 14). Pixel 8 is the next blank cell's black background, and the
// bottom-right pixel is the last cell's red background (index 4).
TEST(ScreenCapture, TextModeIsDrawnWithTheEightByEightFont) {
  testing_support::TestHost link;
  pc::Pc machine(link);
  pc::TextScreen screen = machine.video_bios().text_screen();
  screen.Put(0, 0, {0xDB, 0x1E});  // full block, yellow on blue
  screen.Put(79, 24, {' ', 0x40});  // blank on red
  const host::RgbImage image = host::CaptureScreen(machine);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  auto pixel = [&image](int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * image.width + x) * 3);
    return host::Rgb{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
  };
  auto same = [](host::Rgb a, host::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  EXPECT_TRUE(same(pixel(0, 0), host::kEgaColours[14]));
  EXPECT_TRUE(same(pixel(7, 7), host::kEgaColours[14]));
  EXPECT_TRUE(same(pixel(8, 0), host::Rgb{}));
  EXPECT_TRUE(same(pixel(639, 199), host::kEgaColours[4]));
  // The same screen written as the headless host's PNG.
  const fs::path png = testing_support::FreshDirectory("text_capture") / "screen.png";
  std::string error;
  // The graphics-kind PNG holds exactly the bytes CaptureScreen gives.
  ASSERT_TRUE(host::WriteScreenFile(machine, host::ScreenKind::kGraphics, png.string(), error)) << error;
  const auto read = testing_support::ReadPng(png);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rgb, image.rgb);
}

// A program that never enters graphics gets its text screen written at the end, 200 lines high.
// Setting mode 0x10 from text writes nothing; leaving 0x10 writes the 350-line picture. Removing
// that file shows AtProgramEnd then writes nothing more.
TEST(ScreenOut, GraphicsProgramsWriteOnLeavingGraphicsOrTheirTextScreenIfTheyNeverShowedAny) {
  testing_support::TestHost link;
  pc::Pc machine(link);
  const fs::path dir = testing_support::FreshDirectory("screen_out");
  std::string error;
  host::ScreenOut text_only(host::ScreenKind::kGraphics, (dir / "text.png").string());
  ASSERT_TRUE(text_only.AtProgramEnd(machine, error));
  EXPECT_EQ(testing_support::ReadPng(dir / "text.png")->height, 200);

  host::ScreenOut graphics(host::ScreenKind::kGraphics, (dir / "graphics.png").string());
  ASSERT_TRUE(graphics.BeforeVideoModeSet(machine, 0x10, error));
  EXPECT_FALSE(fs::exists(dir / "graphics.png"));
  machine.video_bios().SetMode(0x10);
  ASSERT_TRUE(graphics.BeforeVideoModeSet(machine, 0x03, error));
  EXPECT_EQ(testing_support::ReadPng(dir / "graphics.png")->height, 350);
  machine.video_bios().SetMode(0x03);
  fs::remove(dir / "graphics.png");
  ASSERT_TRUE(graphics.AtProgramEnd(machine, error));
  EXPECT_FALSE(fs::exists(dir / "graphics.png"));  // the graphics picture stays the last screen

  // A path into a missing directory makes AtProgramEnd return false with an error text.
  host::ScreenOut broken(host::ScreenKind::kText, (dir / "no" / "such" / "dir.txt").string());
  EXPECT_FALSE(broken.AtProgramEnd(machine, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
