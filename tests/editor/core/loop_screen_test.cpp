// The loop overlay and the envelope box on the editor's screen: golden images
// fixed to the pixel, with pixel checks of the overlay's rules.
#include <gtest/gtest.h>

#include <cmath>

#include "editor_fixture.hpp"
#include "golden.hpp"

namespace {

using editor_testing::EditorFixture;

// A decaying tone of `length` bytes (unsigned).
std::vector<std::uint8_t> Tone(std::size_t length, double period, double decay) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    const double amplitude = 127.0 * std::exp(-decay * static_cast<double>(i) / static_cast<double>(length));
    bytes[i] = static_cast<std::uint8_t>(128.0 + amplitude * std::sin(2.0 * M_PI * static_cast<double>(i) / period));
  }
  return bytes;
}

std::string Repeat(const std::string& token, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += " " + token;
  return out;
}

// The upper sample (16000 bytes, zoom 25) gets the loop 2500 .. 10350 from
// marks at columns 100 and 414, switched on; the lower one (3000 bytes,
// zoom 4) keeps its loop off.
const std::string kLoopFromMarks = "A Tab" + Repeat("C-Left", 15) + " Tab" + Repeat("Right", 100) + " A-3 A-4 A-P";

struct LoopScreen : EditorFixture {
  LoopScreen() { PlaceSamples(Tone(16000, 397.0, 2.0), Tone(3000, 150.0, 0.5), 11025, 8000); }
  // Runs the script; the screen is redrawn as the editor waits for its next
  // key.
  void ShowAfter(const std::string& script) {
    host.SetScript(script);
    editor.Start();
    while (!host.script_done()) editor.Turn();
    editor.ServeRedraw();
  }
  // Runs the script whose last key opens the envelope view; the screen is
  // left as the view shows it while it waits for its key.
  void ShowEnvelopeAfter(const std::string& script) {
    host.SetScript(script);
    editor.Start();
    const auto run_until_the_script_is_used_up = [&] {
      while (true) editor.Turn();
    };
    EXPECT_THROW(run_until_the_script_is_used_up(), pc::ProgramExit);
  }
  // The overlay over the empty rows below the waveform.
  std::uint8_t overlay_colour() { return config.colour(tov::Colour::MarkerNotSelected) ^ background(); }
  std::uint8_t background() { return config.colour(tov::Colour::SampleBackground); }
  tov::Editor editor{session};
};

TEST_F(LoopScreen, OverlayInsideTheView) {
  ShowAfter(kLoopFromMarks + " F3");
  ASSERT_EQ(heap.slot(0).loop_begin, 2500);
  ASSERT_EQ(heap.slot(0).loop_end, 10350);
  ASSERT_EQ(heap.slot(0).flags, tov::kLoopOn);
  // Lines at columns 100 and 414 down to row 131, joined on row 131.
  EXPECT_EQ(Pixel(100, 131), overlay_colour());
  EXPECT_EQ(Pixel(414, 131), overlay_colour());
  EXPECT_EQ(Pixel(257, 131), overlay_colour());
  EXPECT_EQ(Pixel(99, 131), background());
  EXPECT_EQ(Pixel(415, 131), background());
  EXPECT_EQ(Pixel(100, 132), background());
  editor_testing::ExpectScreenMatchesGolden(machine, "loop_overlay");
}

TEST_F(LoopScreen, OverlayStartingLeftOfTheView) {
  // Mark 1 to 200, mark 2 to 500, Zoom In: zoom 11 from byte 5000, where
  // the loop's end (10350) is column 486.
  ShowAfter(kLoopFromMarks + " mouse:100 Tab" + Repeat("Right", 86) + " . F3");
  ASSERT_EQ(state.view[0].view_start, heap.slot(0).DataStart() + 5000);
  ASSERT_EQ(state.view[0].zoom, 11);
  EXPECT_EQ(Pixel(0, 131), background());  // no begin line
  EXPECT_EQ(Pixel(0, 129), background());
  EXPECT_EQ(Pixel(1, 131), overlay_colour());
  EXPECT_EQ(Pixel(485, 131), overlay_colour());
  EXPECT_EQ(Pixel(486, 129), overlay_colour());
  EXPECT_EQ(Pixel(487, 131), background());
  editor_testing::ExpectScreenMatchesGolden(machine, "loop_overlay_left");
}

TEST_F(LoopScreen, EnvelopeOfTheUpperSampleInTheLowerWindow) {
  ShowEnvelopeAfter("Z E");
  editor_testing::ExpectScreenMatchesGolden(machine, "envelope_upper");
}

TEST_F(LoopScreen, EnvelopeOfBothSamplesInTheUpperWindow) {
  ShowEnvelopeAfter("F10 A-E");
  editor_testing::ExpectScreenMatchesGolden(machine, "envelope_both");
}

}  // namespace
