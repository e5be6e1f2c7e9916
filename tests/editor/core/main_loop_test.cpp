#include <gtest/gtest.h>

#include "editor/core/command_keys.hpp"
#include "editor_fixture.hpp"
#include "tests/support/port_spy.hpp"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Ramp;
using tov::ActiveWindow;

constexpr std::uint32_t kUpperStart = editor_testing::kFirstSampleSegment * 16u;

TEST_F(EditorFixture, StartsWithWholeViewsAndEndsInTextModeThroughFileExit) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  Run("F E");
  EXPECT_EQ(state.view[0].view_start, kUpperStart);
  EXPECT_EQ(state.view[0].zoom, 10);
  EXPECT_EQ(state.view[1].zoom, 1);
  EXPECT_EQ(state.redraw_request, 0);
  EXPECT_EQ(state.current_menu, tov::kFileMenu);
  EXPECT_EQ((std::vector<std::uint8_t>{0x10, 0x03}), host.modes);
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(EditorFixture, MenusOpenAndCloseOnlyByTheirKeys) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  host.SetScript("Esc P F Esc Esc Z Enter F2 A-S Esc");  // Esc leaves the Save question
  tov::Editor editor(session);
  editor.Start();
  const std::uint8_t expected_menus[] = {0, 1, 1, 0, 0, 4, 0, 1, 1};
  for (std::uint8_t menu : expected_menus) {
    editor.Turn();
    EXPECT_EQ(state.current_menu, menu);
  }
  EXPECT_FALSE(editor.exit_requested());
}

TEST_F(EditorFixture, ZoomInNeedsShownMarksWhileZoomOutDoesNot) {
  PlaceSamples(Ramp(64000), Ramp(1000));
  Run(". Z I , Esc F E");
  EXPECT_EQ(state.view[0].zoom, 100);
  EXPECT_EQ(state.view[0].history_count, 0);
  EXPECT_FALSE(state.marks_shown);
}

TEST_F(EditorFixture, ZoomInOnMarksMovedByTheMouse) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  // Mark 1 goes to 100 by the mouse, mark 2 to 419 by keys (639 - 14 x 15 - 10).
  std::string script = "A mouse:100 Tab";
  for (int i = 0; i < 14; ++i) script += " C-Left";
  for (int i = 0; i < 10; ++i) script += " Left";
  Run(script + " . F E");
  EXPECT_EQ(state.view[0].zoom, 5);
  EXPECT_EQ(state.view[0].view_start, kUpperStart + 1000);
  EXPECT_EQ(state.mark_column[1], 0);
  EXPECT_EQ(state.mark_column[2], 639);
  EXPECT_EQ(state.selected_mark, 2);
  EXPECT_EQ(state.view[1].zoom, 1);  // the lower window is not touched
}

TEST_F(EditorFixture, MouseMotionMovesOnlyAShownMark) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  // Motion made while the marks are hidden is dropped, also when they are
  // shown again afterwards.
  Run("mouse:50 A mouse:30 mouse:-5 A mouse:200 A F E");
  EXPECT_EQ(state.mark_column[1], 25);
  EXPECT_EQ(state.mark_column[2], 639);
  EXPECT_TRUE(state.marks_shown);
}

TEST_F(EditorFixture, SpaceAndBothCycleTheActiveWindow) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  host.SetScript("Space Space F10 Space Space S B");
  tov::Editor editor(session);
  editor.Start();
  for (ActiveWindow expected : {ActiveWindow::Lower, ActiveWindow::Upper, ActiveWindow::Both, ActiveWindow::Lower,
                                ActiveWindow::Upper, ActiveWindow::Upper, ActiveWindow::Both}) {
    editor.Turn();
    EXPECT_EQ(state.active_window, expected);
  }
}

TEST_F(EditorFixture, TypeTogglesSignedAndRedrawsTheSlot) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  host.SetScript("S T Space T T F10 T");
  tov::Editor editor(session);
  editor.Start();
  editor.ServeRedraw();
  struct Step {
    std::uint16_t upper_flags, lower_flags;
    std::uint8_t redraw;
  };
  for (const Step& step : {Step{0, 0, 0}, Step{0x80, 0, 5}, Step{0x80, 0, 0}, Step{0x80, 0x80, 10},
                           Step{0x80, 0, 10}, Step{0x80, 0, 0}, Step{0, 0x80, 0x0F}}) {
    editor.Turn();
    EXPECT_EQ(heap.slot(0).flags, step.upper_flags);
    EXPECT_EQ(heap.slot(1).flags, step.lower_flags);
    EXPECT_EQ(state.redraw_request, step.redraw);
    editor.ServeRedraw();
  }
}

TEST_F(EditorFixture, RefusalsBeep) {
  PlaceSamples(Ramp(300), Ramp(301));
  // Play > Loop with the loop off; Zoom > Envelope on 300 bytes; on 301
  // bytes (lower) no beep, the view opens and "x" closes it; envelope Both;
  // Save, Record and "5" with Both.
  Run("P L Esc Z E Space E x B F10 A-S Esc D R 5 Esc F E");
  EXPECT_EQ(host.beeps, 6);
}

TEST_F(EditorFixture, ScrollingStopsAtTheLastFullView) {
  PlaceSamples(Ramp(6405), Ramp(6400));
  Run("Right Right C-Right Space C-Right Left F E");
  EXPECT_EQ(state.view[0].view_start, kUpperStart + 4);
  EXPECT_EQ(state.view[1].view_start, heap.slot(1).DataStart());
}

}  // namespace

namespace {

// The divisors written to timer channel 0 (low byte, then high byte).
std::vector<std::uint16_t> TimerDivisors(const testing_support::PortSpy& spy) {
  std::vector<std::uint16_t> divisors;
  for (std::size_t i = 0; i + 1 < spy.writes.size(); i += 2) {
    divisors.push_back(static_cast<std::uint16_t>(spy.writes[i].value | (spy.writes[i + 1].value << 8)));
  }
  return divisors;
}

TEST_F(EditorFixture, DigitKeysPlayTheActiveSampleAtTheirRates) {
  PlaceSamples(Ramp(2000), Ramp(1000), 11000, 8000);
  tov::BuildVolumeTable(engine, 100);
  testing_support::PortSpy timer0(machine, 0x40);
  Run("5 Space 0 Esc F E");
  const auto speaker = [](std::uint16_t rate) { return tov::TimerSettingFor(tov::OutputClass::Speaker, rate).divisor; };
  std::vector<std::uint16_t> divisors = TimerDivisors(timer0);
  // Each playback sets its rate and puts the timer back to the 18.2 Hz tick (divisor 0).
  std::erase(divisors, 0);
  EXPECT_EQ(divisors, (std::vector<std::uint16_t>{speaker(13000), speaker(8000)}));
  EXPECT_NE(speaker(13000), speaker(11000));
}

}  // namespace
