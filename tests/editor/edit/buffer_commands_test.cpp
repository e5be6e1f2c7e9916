// The Buffer and Mix command handlers on an editor of their own: marks set
// by keys, exact bytes checked in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/commands/commands.hpp"
#include "tests/editor/core/editor_fixture.hpp"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Ramp;
using Bytes = std::vector<std::uint8_t>;

std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += " " + token;
  return out;
}

struct BufferCommands : EditorFixture {
  Bytes Slot(int s) {
    const auto span = heap.Bytes(s);
    return Bytes(span.begin(), span.end());
  }
  Bytes Clip() {
    const auto span = heap.ClipBytes();
    return Bytes(span.begin(), span.end());
  }
};

// Marks shown, mark 1 moved right by `first` columns, mark 2 left from
// column 639 to `last`.
std::string MarkColumns(int first, int last) {
  const int left = 639 - last;
  // Appended: g++ 12 at -O3 reports a false -Wrestrict for "A" + a temporary.
  return std::string("A").append(Repeat("Right", first)).append(" Tab").append(Repeat("C-Left", left / 15)).append(
      Repeat("Left", left % 15));
}

TEST_F(BufferCommands, DeleteOfColumns10To19AtZoom1RemovesTenBytes) {
  const Bytes upper = Ramp(1000);
  PlaceSamples(upper, Ramp(50));
  Run(MarkColumns(10, 19) + " B D Esc F E");
  Bytes expected(upper.begin(), upper.begin() + 10);
  expected.insert(expected.end(), upper.begin() + 20, upper.end());
  EXPECT_EQ(Slot(0), expected);
  EXPECT_EQ(Slot(1), Ramp(50));
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(BufferCommands, BothModeCopyThenPasteAndOver) {
  const Bytes upper = Ramp(1000), lower(1000, 0xC0);
  PlaceSamples(upper, lower);
  // Copy columns 0..9 of both windows, paste them into both at column 0,
  // then write them over both from column 5.
  Run("F10 " + MarkColumns(0, 9) + " * + Tab" + Repeat("Right", 5) + " B O Esc F E");
  EXPECT_EQ(heap.clip().length, 20);
  EXPECT_EQ(heap.clip().upper_length, 10);
  Bytes first_ten(upper.begin(), upper.begin() + 10);
  Bytes clip = first_ten;
  clip.insert(clip.end(), 10, 0xC0);
  EXPECT_EQ(Clip(), clip);

  Bytes expected_upper(first_ten.size() + upper.size());
  std::copy(upper.begin(), upper.end(), expected_upper.begin() + 10);     // the old sample
  std::copy(first_ten.begin(), first_ten.end(), expected_upper.begin());  // pasted at 0
  for (std::size_t i = 0; i < first_ten.size(); ++i) expected_upper[5 + i] = first_ten[i];  // over from 5
  EXPECT_EQ(Slot(0), expected_upper);
  EXPECT_EQ(Slot(1), Bytes(1010, 0xC0));
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(BufferCommands, OverInBothWritesTheWindowThatHasRoomAndBeepsForTheOther) {
  PlaceSamples(Ramp(1000), Bytes(700, 0xC0));
  // Both windows copy columns 0..639 (1000 bytes at zoom 1 fill only 640
  // columns: 640 bytes each); from column 100 the upper sample still has
  // 900 bytes, the lower only 600.
  Run("F10 A * " + Repeat("Right", 100) + " B O Esc F E");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Slot(1), Bytes(700, 0xC0));
  EXPECT_EQ(Slot(0)[100], Ramp(1000)[0]);
  EXPECT_EQ(Slot(0)[739], Ramp(1000)[639]);
}

TEST_F(BufferCommands, CutWhoseCopyIsRefusedDeletesNothing) {
  // 560,000 bytes marked; the free memory behind them is smaller.
  const Bytes upper(560000, 0x90);
  PlaceSamples(upper, Ramp(10));
  heap.clip().length = 0;
  Run("A - B U Esc F E");
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(heap.slot(0).length, 560000);
  EXPECT_EQ(heap.clip().length, 0);
  EXPECT_EQ(Slot(1), Ramp(10));
}

TEST_F(BufferCommands, DeleteKeepsTheLoopInsideTheSample) {
  PlaceSamples(Ramp(1280), Ramp(10));
  heap.slot(0).loop_begin = 100;
  heap.slot(0).loop_end = 1200;
  Run(MarkColumns(300, 639) + " B D Esc F E");  // bytes 600.. go
  EXPECT_EQ(heap.slot(0).length, 600);
  EXPECT_EQ(heap.slot(0).loop_begin, 100);
  EXPECT_EQ(heap.slot(0).loop_end, 600);
}

TEST_F(BufferCommands, AddSpaceInASignedSampleInsertsZeros) {
  PlaceSamples(Ramp(1000), Ramp(10));
  heap.slot(0).flags = tov::kSigned;
  Run(MarkColumns(4, 639) + " M A 1 0 0 Enter Esc F E");
  Bytes expected = Ramp(4);
  expected.insert(expected.end(), 100, 0x00);
  const Bytes rest = Ramp(1000);
  expected.insert(expected.end(), rest.begin() + 4, rest.end());
  EXPECT_EQ(Slot(0), expected);
}

// The windows each command asks to redraw (waveform bits 1 upper, 2 lower;
// data line bits 4 upper, 8 lower), with the marks shown over both windows.
TEST_F(BufferCommands, RedrawRequests) {
  using Handler = void (*)(tov::Editor&, int);
  struct Case {
    const char* name;
    Handler handler;
    tov::ActiveWindow window;
    std::uint8_t redraw;
  };
  using tov::ActiveWindow;
  namespace c = tov::commands;
  const Case cases[] = {
      {"Back", c::Back, ActiveWindow::Upper, 0x01},     {"Back", c::Back, ActiveWindow::Both, 0x03},
      {"Zero", c::Zero, ActiveWindow::Lower, 0x02},     {"Two2one", c::Two2one, ActiveWindow::Lower, 0x01},
      {"One2two", c::One2two, ActiveWindow::Upper, 0x0B}, {"Swap", c::Swap, ActiveWindow::Upper, 0x0F},
      {"Delete", c::Delete, ActiveWindow::Upper, 0x05}, {"Delete", c::Delete, ActiveWindow::Lower, 0x0A},
      {"Delete", c::Delete, ActiveWindow::Both, 0x0F},  {"Copy", c::Copy, ActiveWindow::Both, 0x00},
      {"Cut", c::Cut, ActiveWindow::Lower, 0x0A},
  };
  for (const Case& k : cases) {
    PlaceSamples(Ramp(2000), Ramp(700));
    for (int w = 0; w < 2; ++w) tov::ResetWindowView(state.view[static_cast<std::size_t>(w)], heap.slot(w));
    state.marks_shown = true;
    state.active_window = k.window;
    state.redraw_request = 0;
    tov::Editor editor(session);
    k.handler(editor, 0);
    EXPECT_EQ(state.redraw_request, k.redraw) << k.name << " " << static_cast<int>(k.window);
  }
}

}  // namespace
