// The editor's screen: golden images of states that are fixed to the pixel,
// and pixel checks of the drawing rules behind them.
#include <gtest/gtest.h>

#include <cmath>

#include "editor_fixture.hpp"
#include "golden.hpp"

namespace {

using editor_testing::EditorFixture;
using tov::ActiveWindow;

// A decaying tone of 16000 bytes (unsigned) and 3000 bytes of a slower one.
std::vector<std::uint8_t> Tone(std::size_t length, double period, double decay) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double amplitude = 127.0 * std::exp(-decay * static_cast<double>(i) / static_cast<double>(length));
    bytes[i] = static_cast<std::uint8_t>(128.0 + amplitude * std::sin(2.0 * M_PI * static_cast<double>(i) / period));
  }
  return bytes;
}

struct ScreenFixture : EditorFixture {
  ScreenFixture() { PlaceSamples(Tone(16000, 397.0, 2.0), Tone(3000, 150.0, 0.5), 11025, 8000); }
  // Runs the script up to the point where the editor waits for the next key
  // after it, with the screen redrawn.
  void ShowAfter(const std::string& script) {
    host.SetScript(script);
    editor.Start();
    while (!host.script_done()) editor.Turn();
    editor.ServeRedraw();
  }
  tov::Editor editor{session};
};

TEST_F(ScreenFixture, StartScreenInColour) {
  ShowAfter("");
  editor_testing::ExpectScreenMatchesGolden(machine, "start_colour");
}

TEST_F(ScreenFixture, StartScreenInMonochrome) {
  tov::ApplyMonoScheme(config);
  video_mode = pc::kVideoModeEgaMono;
  tov::Editor mono(session);
  host.SetScript("");
  mono.Start();
  mono.ServeRedraw();
  editor_testing::ExpectScreenMatchesGolden(machine, "start_mono");
}

TEST_F(ScreenFixture, MarksInBothWindows) {
  // Marks shown, mark 2 selected and moved to 400, mark 1 at 100, Both.
  std::string script = "A Tab";
  for (int i = 0; i < 15; ++i) script += " C-Left";
  script += " Tab";
  for (int i = 0; i < 100; ++i) script += " Right";
  ShowAfter(script + " F10");
  ASSERT_EQ(state.mark_column[1], 100);
  ASSERT_EQ(state.mark_column[2], 414);
  editor_testing::ExpectScreenMatchesGolden(machine, "marks_both");
}

TEST_F(ScreenFixture, ZoomedView) {
  // Marks at 100 and 419 over zoom 25, then Zoom In: zoom 12 from byte 2500.
  std::string script = "A mouse:100 Tab";
  for (int i = 0; i < 14; ++i) script += " C-Left";
  for (int i = 0; i < 10; ++i) script += " Left";
  ShowAfter(script + " Z I");
  ASSERT_EQ(state.view[0].zoom, 12);
  ASSERT_EQ(state.view[0].view_start, heap.slot(0).DataStart() + 2500);
  editor_testing::ExpectScreenMatchesGolden(machine, "zoomed");
}

TEST_F(ScreenFixture, PromptBox) {
  ShowAfter("Space");
  host.SetScript("1 2 x 3 Bksp Left 4");
  tov::PromptSettings settings;
  settings.digits_only = true;
  settings.max_length = 6;
  settings.prompt = "Delay (ms): ";
  settings.default_answer = "250";
  EXPECT_THROW(editor.PromptLine(settings), pc::ProgramExit);  // the box waits for its next key
  editor_testing::ExpectScreenMatchesGolden(machine, "prompt_lower");
}

// Drawing the marks again removes them: toggling twice leaves the screen as
// it was, in either window choice.
TEST_F(ScreenFixture, ToggleMarkingTwiceRestoresTheScreen) {
  ShowAfter("");
  const host::RgbImage before = host::CaptureScreen(machine);
  host.SetScript("A A F10 A A Space Space A A");
  while (!host.script_done()) editor.Turn();
  editor.ServeRedraw();
  ASSERT_EQ(state.active_window, ActiveWindow::Upper);
  EXPECT_EQ(host::CaptureScreen(machine).rgb, before.rgb);
}

// With Both, a redraw of only the upper window gives that window its marks
// again and leaves the lower window's marks as they are: shown once.
TEST_F(ScreenFixture, BothModeRedrawOfOneWindowKeepsTheOtherWindowsMarks) {
  ShowAfter("A F10");
  const int mark1 = state.mark_column[1];
  const int mark2 = state.mark_column[2];
  const auto column_colours = [&](int x, int y0) {
    std::vector<std::uint8_t> colours;
    for (int y = y0; y <= y0 + 130; ++y) colours.push_back(Pixel(x, y));
    return colours;
  };
  const auto upper1 = column_colours(mark1, 0);
  const auto lower2 = column_colours(mark2, 149);
  state.redraw_request = tov::kRedrawUpperWave;
  editor.ServeRedraw();
  EXPECT_EQ(column_colours(mark1, 0), upper1);
  EXPECT_EQ(column_colours(mark2, 149), lower2);
  // The selected mark 1 is XORed with colour 15 over the black background.
  EXPECT_EQ(Pixel(mark1, 150), 15);
  EXPECT_EQ(Pixel(mark1, 279), 15);
  EXPECT_EQ(Pixel(mark1, 280), 0);
  EXPECT_EQ(Pixel(mark2, 3), 7);
}

}  // namespace
