// The Loop menu and the envelope view run through the editor's key dispatch:
// loop points from the marks, the end searches, the loop flag with its Type
// field, the overlay kept consistent with every later redraw, and the
// envelope box with its key and the redraw that wipes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/view/envelope.hpp"
#include "editor_fixture.hpp"
#include "host/screen_image.hpp"
#include "pc/font8x8.hpp"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Ramp;
using tov::ActiveWindow;

// The text that the 8x8 glyphs at a text row and columns show in `colour`
// ('?' where no character matches).
std::string ScreenText(pc::Pc& machine, int row, int column, int count, std::uint8_t colour) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    char found = '?';
    for (int code = 0x20; code < 0x7F && found == '?'; ++code) {
      bool same = true;
      for (int y = 0; y < 8 && same; ++y) {
        const std::uint8_t glyph = pc::kFont8x8[static_cast<std::size_t>(code * 8 + y)];
        for (int x = 0; x < 8 && same; ++x) {
          const bool lit = machine.ega().PixelColour(c * 8 + x, row + y) == colour;
          same = lit == (((glyph >> (7 - x)) & 1) != 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

// The marks shown, mark 1 moved to `first` and mark 2 to `second`.
std::string MarksAt(int first, int second) {
  std::string keys = "A";
  if (first != 0) keys += " mouse:" + std::to_string(first);
  keys += " Tab";
  if (second != 639) keys += " mouse:" + std::to_string(second - 639);
  return keys;
}

struct MarkCase {
  const char* what;
  std::size_t length_bytes;  // zoom = length / 640
  std::uint16_t begin, end;  // loop points before
  int first_column, second_column;
  const char* key;
  std::uint16_t expected_begin, expected_end;
  int beeps;
};

TEST_F(EditorFixture, LoopPointsFromTheMarks) {
  const MarkCase cases[] = {
      // zoom 200: column 350 is offset 70000, beyond the 16-bit loop points.
      {"begin beyond FFFEh", 128000, 0, 1, 350, 639, "A-3", 0, 1, 1},
      {"end beyond FFFFh", 128000, 0, 1, 0, 350, "A-4", 0, 1, 1},
      // zoom 100
      {"begin after the end", 64000, 0, 1, 50, 639, "A-3", 5000, 5001, 0},
      {"begin before the end", 64000, 0, 9000, 50, 639, "L B", 5000, 9000, 0},
      {"end before the begin", 64000, 4000, 6000, 0, 30, "A-4", 2999, 3000, 0},
      {"end after the begin", 64000, 1000, 6000, 0, 30, "L E", 1000, 3000, 0},
      {"end at the first byte", 64000, 4000, 6000, 0, 0, "A-4", 0, 0, 0},
  };
  for (const MarkCase& c : cases) {
    PlaceSamples(Ramp(c.length_bytes), Ramp(1000));
    heap.slot(0).loop_begin = c.begin;
    heap.slot(0).loop_end = c.end;
    host.beeps = 0;
    Run(MarksAt(c.first_column, c.second_column) + " " + c.key + " Esc F E");
    EXPECT_EQ(heap.slot(0).loop_begin, c.expected_begin) << c.what;
    EXPECT_EQ(heap.slot(0).loop_end, c.expected_end) << c.what;
    EXPECT_EQ(host.beeps, c.beeps) << c.what;
    EXPECT_EQ(heap.slot(1).loop_end, 1) << c.what;  // the other slot is left alone
  }
}

TEST_F(EditorFixture, MarkBeginAndEndNeedShownMarks) {
  PlaceSamples(Ramp(64000), Ramp(1000));
  Run("A mouse:50 A A-3 A-4 L B E Esc F E");
  EXPECT_EQ(heap.slot(0).loop_begin, 0);
  EXPECT_EQ(heap.slot(0).loop_end, 1);
  EXPECT_EQ(host.beeps, 0);
}

// With Both each slot takes the points from its own window; a slot that
// refuses beeps and keeps its points while the other one takes them.
TEST_F(EditorFixture, MarkBeginWithBothSetsEachSlotFromItsWindow) {
  PlaceSamples(Ramp(128000), Ramp(64000));  // zoom 200 and 100
  Run("F10 " + MarksAt(50, 639) + " A-3 Esc F E");
  EXPECT_EQ(heap.slot(0).loop_begin, 10000);
  EXPECT_EQ(heap.slot(1).loop_begin, 5000);

  PlaceSamples(Ramp(128000), Ramp(64000));
  host.beeps = 0;
  Run("F10 " + MarksAt(350, 639) + " A-3 Esc F E");
  EXPECT_EQ(heap.slot(0).loop_begin, 0);  // 70000
  EXPECT_EQ(heap.slot(0).loop_end, 1);
  EXPECT_EQ(heap.slot(1).loop_begin, 35000);
  EXPECT_EQ(heap.slot(1).loop_end, 35001);
  EXPECT_EQ(host.beeps, 1);
}

// A loop beginning at offset 10 on a rising edge (50 then 100), its end at
// 20, where the bytes 90, 95, 105 follow; a pair 95, 105 also lies below the
// end at 15.
std::vector<std::uint8_t> SeekSample() {
  std::vector<std::uint8_t> bytes(1000, 200);
  bytes[9] = 50;
  bytes[10] = 100;
  for (std::size_t k : {15u, 21u}) {
    bytes[k] = 95;
    bytes[k + 1] = 105;
  }
  bytes[20] = 90;
  return bytes;
}

TEST_F(EditorFixture, SeekMovesTheEndOfALoopThatIsOn) {
  struct Case {
    const char* keys;
    std::uint16_t upper_flags;
    std::uint16_t expected_end;
  } cases[] = {
      {"A-6", tov::kLoopOn, 22},    // the later byte of the pair 95, 105
      {"L F", tov::kLoopOn, 22},
      {"A-6", 0, 20},               // the loop is off: nothing happens
      {"A-5", tov::kLoopOn, 15},    // the earlier byte of the pair 95, 105 below the end
      {"L S", tov::kLoopOn, 15},
      {"A-5", 0, 20},
      {"A-6 A-6", tov::kLoopOn, 22}, // 105, 200 after it: no further pair crosses 100
  };
  for (const Case& c : cases) {
    PlaceSamples(SeekSample(), SeekSample());
    heap.slot(0).flags = c.upper_flags;
    heap.slot(0).loop_begin = 10;
    heap.slot(0).loop_end = 20;
    Run(std::string(c.keys) + " Esc F E");
    EXPECT_EQ(heap.slot(0).loop_end, c.expected_end) << c.keys;
    EXPECT_EQ(heap.slot(0).loop_begin, 10) << c.keys;
    EXPECT_EQ(host.beeps, 0) << c.keys;
  }
}

TEST_F(EditorFixture, SeekWithBothMovesEveryLoopThatIsOn) {
  PlaceSamples(SeekSample(), SeekSample());
  for (int s = 0; s < 2; ++s) {
    heap.slot(s).loop_begin = 10;
    heap.slot(s).loop_end = 20;
  }
  heap.slot(1).flags = tov::kLoopOn;
  Run("F10 A-6 F E");
  EXPECT_EQ(heap.slot(0).loop_end, 20);
  EXPECT_EQ(heap.slot(1).loop_end, 22);
}

// Loop points that a file carried beyond the sample's end: the searches read
// only the sample's bytes. In the upper slot the forward search has nothing
// to look at and the backward one finds its pair at the begin (a ramp rises
// through 132 only there); the lower slot's begin lies beyond its end, so
// neither search moves anything. The overlays are clamped to the ends.
TEST_F(EditorFixture, LoopPointsBeyondTheSampleAreHarmless) {
  PlaceSamples(Ramp(1000), Ramp(700));
  for (int s = 0; s < 2; ++s) {
    heap.slot(s).flags = tov::kLoopOn;
    heap.slot(s).loop_begin = 900;
    heap.slot(s).loop_end = 60000;
  }
  host.SetScript("F10 A-6");
  tov::Editor editor(session);
  editor.Start();
  while (!host.script_done()) editor.Turn();
  EXPECT_EQ(heap.slot(0).loop_end, 60000);
  EXPECT_EQ(heap.slot(1).loop_end, 60000);
  Run("F10 A-5 F E");
  EXPECT_EQ(heap.slot(0).loop_begin, 900);
  EXPECT_EQ(heap.slot(0).loop_end, 900);
  EXPECT_EQ(heap.slot(1).loop_begin, 900);
  EXPECT_EQ(heap.slot(1).loop_end, 60000);
}

TEST_F(EditorFixture, LoopOnOffFlipsTheFlagAndTheTypeField) {
  PlaceSamples(Ramp(6400), Ramp(1000));
  heap.slot(1).flags = tov::kSigned;
  host.SetScript("L O Space A-P F10 A-P L O");
  tov::Editor editor(session);
  editor.Start();
  editor.ServeRedraw();
  const std::uint8_t number = config.colour(tov::Colour::DatalineNumber);
  const auto type_field = [&](int slot) { return ScreenText(machine, tov::kDataLineRow[slot], 76, 4, number); };
  ASSERT_EQ(type_field(0), "0000");
  ASSERT_EQ(type_field(1), "0080");
  struct Step {
    std::uint16_t upper_flags, lower_flags;
    std::uint8_t redraw;
    const char* upper_type;
    const char* lower_type;
  };
  for (const Step& step : {Step{0, 0x80, 0, "0000", "0080"}, Step{1, 0x80, 5, "0001", "0080"},
                           Step{1, 0x80, 0, "0001", "0080"}, Step{1, 0x81, 10, "0001", "0081"},
                           Step{1, 0x81, 0, "0001", "0081"}, Step{0, 0x80, 0x0F, "0000", "0080"},
                           Step{0, 0x80, 0, "0000", "0080"}, Step{1, 0x81, 0x0F, "0001", "0081"}}) {
    editor.Turn();
    EXPECT_EQ(heap.slot(0).flags, step.upper_flags);
    EXPECT_EQ(heap.slot(1).flags, step.lower_flags);
    EXPECT_EQ(state.redraw_request, step.redraw);
    editor.ServeRedraw();
    EXPECT_EQ(type_field(0), step.upper_type);
    EXPECT_EQ(type_field(1), step.lower_type);
  }
}

TEST_F(EditorFixture, LoopCommandsRedrawTheActiveWindows) {
  PlaceSamples(Ramp(64000), Ramp(64000));
  host.SetScript("A A-3 Space A-4 F10 A-6 A-5");
  tov::Editor editor(session);
  editor.Start();
  editor.ServeRedraw();
  editor.Turn();  // A: the marks
  state.redraw_request = 0;
  for (const std::uint8_t redraw : {1, 0, 2, 0, 3, 3}) {
    editor.Turn();
    EXPECT_EQ(state.redraw_request, redraw);
    editor.ServeRedraw();
  }
}

// The overlay is drawn by exclusive-or over a freshly drawn window, so it
// must be drawn exactly once whatever moves the marks, the views or the
// loop: after each step the screen equals a full redraw of the same state.
TEST_F(EditorFixture, OverlayIsNeverLeftStaleOrDrawnTwice) {
  PlaceSamples(Ramp(64000), Ramp(6400));
  for (int s = 0; s < 2; ++s) {
    heap.slot(s).flags = tov::kLoopOn;
    heap.slot(s).loop_begin = 100;
    heap.slot(s).loop_end = 4000;
  }
  // Each step ends with a key, which the editor has dealt with at its end.
  const std::string steps[] = {
      "A",   "mouse:120 Tab", "C-Left", "A-3", "Left", "A-4", ".",   "Right", "Left", ",",     "F3",
      "C-Right", "Right",     "C-Left", "F10", "A",    "A-P", "A-P", "A-6",   "A-5",  "Space", "Z",
      "H",   "O",             "A",      "Esc", "Space", "F10", "Z",  "E x",   "Esc",  "L",     "O",
      "Space", "O",           "Esc",
  };
  tov::Editor editor(session);
  host.SetScript("");
  editor.Start();
  editor.ServeRedraw();
  for (const std::string& step : steps) {
    host.SetScript(step);
    while (!host.script_done()) editor.Turn();
    editor.ServeRedraw();
    const host::RgbImage shown = host::CaptureScreen(machine);
    state.redraw_request = tov::kRedrawUpperWave | tov::kRedrawLowerWave;
    editor.ServeRedraw();
    ASSERT_EQ(host::CaptureScreen(machine).rgb, shown.rgb) << "after " << step;
  }
}

// --- The envelope view ---------------------------------------------------
//
// While the box waits for its key the only way to look at it is to let the
// script run out there; the fixture's PC cannot go on after that, so each
// such look ends its test.

// Silence (80h) with one 00h byte in the middle.
std::vector<std::uint8_t> SilenceWithOneDip(std::size_t length) {
  std::vector<std::uint8_t> bytes(length, 0x80);
  bytes[length / 2] = 0x00;
  return bytes;
}

struct EnvelopeCase {
  const char* keys;         // before the key that opens the box
  const char* opening_key;
  const char* closing_key;  // consumed: it does nothing else
  int box_top;
  std::uint8_t redraw;
  ActiveWindow active;
};

struct EnvelopeEditor : EditorFixture {
  EnvelopeEditor() { PlaceSamples(SilenceWithOneDip(23400), SilenceWithOneDip(11700)); }
  // Starts the editor and runs the keys.
  void RunKeys(const std::string& keys) {
    host.SetScript(keys);
    editor.Start();
    while (!host.script_done()) editor.Turn();
  }
  tov::Editor editor{session};
};

struct EnvelopeView : EnvelopeEditor, ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopeView, BoxWaitsForOneKeyThenItsWindowIsRedrawn) {
  const EnvelopeCase& c = GetParam();
  RunKeys(c.keys);
  editor.ServeRedraw();
  const host::RgbImage before = host::CaptureScreen(machine);
  const std::uint8_t menu = state.current_menu;
  host.SetScript(std::string(c.opening_key) + " " + c.closing_key);
  while (!host.script_done()) editor.Turn();
  EXPECT_EQ(state.redraw_request, c.redraw);
  EXPECT_EQ(state.current_menu, menu);
  EXPECT_EQ(state.active_window, c.active);
  EXPECT_EQ(heap.slot(0).flags | heap.slot(1).flags, 0);
  editor.ServeRedraw();
  EXPECT_EQ(host::CaptureScreen(machine).rgb, before.rgb);  // the box is wiped

  // Opened again, the box is there while the editor waits for the key.
  host.SetScript(c.opening_key);
  EXPECT_THROW(editor.Turn(), pc::ProgramExit);
  const std::uint8_t border = config.colour(tov::Colour::EnvelopeBorder);
  EXPECT_EQ(Pixel(199, c.box_top + 30), border);
  EXPECT_EQ(Pixel(320, c.box_top + 66), border);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EnvelopeView,
    ::testing::Values(EnvelopeCase{"Z", "E", "Esc", 180, tov::kRedrawLowerWave, ActiveWindow::Upper},
                      EnvelopeCase{"Space", "A-E", "F10", 31, tov::kRedrawUpperWave, ActiveWindow::Lower},
                      EnvelopeCase{"F10 Z", "E", "Space", 31, tov::kRedrawUpperWave, ActiveWindow::Both},
                      EnvelopeCase{"Z", "B", "A-P", 180, tov::kRedrawLowerWave, ActiveWindow::Upper}));

// A single 00h byte in silence reaches the top row: with envelope fix n the
// peak is held for n more parts, so n + 2 columns of the curve touch it.
struct EnvelopeFix : EnvelopeEditor, ::testing::WithParamInterface<int> {};

TEST_P(EnvelopeFix, HoldsThePeakForThatManyMoreParts) {
  const int fix = GetParam();
  RunKeys("");
  state.envelope_fix = static_cast<std::uint8_t>(fix);
  host.SetScript("Z");
  editor.Turn();
  host.SetScript("E");
  EXPECT_THROW(editor.Turn(), pc::ProgramExit);
  const std::uint8_t curve = config.colour(tov::Colour::EnvelopeData1);
  int columns = 0;
  for (int x = 203; x <= 437; ++x) columns += Pixel(x, 180 + 1) == curve ? 1 : 0;
  EXPECT_EQ(columns, fix + 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, EnvelopeFix, ::testing::Values(0, 1, 3, 9));

TEST_F(EditorFixture, EnvelopeRefusesShortSamples) {
  PlaceSamples(Ramp(301), Ramp(300));
  Run("Z E x Space E B F10 E A-E Esc F E");
  EXPECT_EQ(host.beeps, 4);  // the lower slot alone, envelope Both, and Both twice
}

}  // namespace
