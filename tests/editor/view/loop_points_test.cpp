#include "editor/view/loop_points.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "editor/platform/ega.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using tov::LoopOverlay;
using tov::LoopPoints;
using Bytes = std::vector<std::uint8_t>;

TEST(MarkLoopBegin, BeyondFFFEhBeepsAndALaterEndStays) {
  EXPECT_EQ(tov::MarkLoopBegin({10, 20}, 70000), std::nullopt);
  EXPECT_EQ(tov::MarkLoopBegin({10, 20}, 0xFFFF), std::nullopt);
  EXPECT_EQ(tov::MarkLoopBegin({10, 20}, 0xFFFE), (LoopPoints{0xFFFE, 0xFFFF}));
  EXPECT_EQ(tov::MarkLoopBegin({0, 1}, 5000), (LoopPoints{5000, 5001}));
  EXPECT_EQ(tov::MarkLoopBegin({0, 9000}, 5000), (LoopPoints{5000, 9000}));
}

TEST(MarkLoopEnd, BeyondFFFFhBeepsAndAnEarlierBeginStays) {
  EXPECT_EQ(tov::MarkLoopEnd({10, 20}, 0x10000), std::nullopt);
  EXPECT_EQ(tov::MarkLoopEnd({10, 20}, 0xFFFF), (LoopPoints{10, 0xFFFF}));
  EXPECT_EQ(tov::MarkLoopEnd({4000, 4001}, 3000), (LoopPoints{2999, 3000}));
  EXPECT_EQ(tov::MarkLoopEnd({1000, 1001}, 3000), (LoopPoints{1000, 3000}));
  EXPECT_EQ(tov::MarkLoopEnd({0, 1}, 0), (LoopPoints{0, 0}));
}

TEST(MarkLoopEnd, AtTheFirstByteWithALaterBeginSetsBothPointsToZero) {
  EXPECT_EQ(tov::MarkLoopEnd({4000, 5000}, 0), (LoopPoints{0, 0}));
}

TEST(LoopToggle, FlipsOnlyTheLoopFlag) {
  EXPECT_EQ(tov::ToggleLoopFlag(0x80), 0x81);
  EXPECT_EQ(tov::ToggleLoopFlag(0x81), 0x80);
}

// Silence with a rising begin at offset 10 (value 100 after 50).
Bytes RisingSample(std::size_t length) {
  Bytes bytes(length, 0x80);
  bytes[9] = 50;
  bytes[10] = 100;
  return bytes;
}

TEST(SeekLoopEnd, ForwardStopsOnThePairThatCrossesTheBeginValue) {
  Bytes sample = RisingSample(40);
  sample[20] = 90;
  sample[21] = 95;
  sample[22] = 105;
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 20}, true), (LoopPoints{10, 22}));
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 20}, false), (LoopPoints{10, 20}));
}

TEST(SeekLoopEnd, BackwardStopsOnTheFirstMatchingPairBelowTheEnd) {
  Bytes sample = RisingSample(40);
  for (std::size_t i = 11; i < 40; ++i) sample[i] = 90;
  sample[14] = 98;
  sample[15] = 102;  // matches: 98 <= 100 <= 102
  sample[25] = 99;
  sample[26] = 101;  // matches too, and is met first from 30 down
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 30}, true), (LoopPoints{10, 25}));
  // Repeating continues from the new end: the pair (25, 26) is above it now.
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 25}, true), (LoopPoints{10, 14}));
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 14}, true), (LoopPoints{10, 14}));
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 30}, false), (LoopPoints{10, 30}));
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {30, 30}, true), (LoopPoints{30, 30}));
}

TEST(SeekLoopEnd, AFallingBeginLooksForAFallingPair) {
  Bytes sample(40, 0x80);
  sample[4] = 200;
  sample[5] = 150;  // falling (150 <= 200)
  sample[20] = 140;
  sample[21] = 160;  // rising across 150: no match
  sample[22] = 151;
  sample[23] = 150;  // 151 >= 150 >= 150
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {5, 20}, true), (LoopPoints{5, 23}));
  // A begin at offset 0 has no byte before it: p = b, so it counts as falling.
  EXPECT_TRUE(tov::LoopPairMatches({0x80, false}, 0x80, 0x80));
}

TEST(SeekLoopEnd, SearchesReadNothingBeyondTheSample) {
  // 90 after a rising begin at 100: no pair matches inside the sample, but
  // the byte just past it would complete one; it is not read.
  Bytes memory(41, 90);
  memory[9] = 50;
  memory[10] = 100;
  memory[38] = 99;
  memory[39] = 99;
  memory[40] = 101;
  const std::span<const std::uint8_t> sample = std::span(memory).first(40);
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 30}, true), (LoopPoints{10, 30}));
  // An end at or beyond the length: the forward search does nothing, the
  // backward one starts at the last pair inside the sample.
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 40}, true), (LoopPoints{10, 40}));
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 60000}, true), (LoopPoints{10, 60000}));
  memory[37] = 100;  // (37, 38) = (100, 99) falls; (36, 37) = (90, 100) rises across 100
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {10, 60000}, true), (LoopPoints{10, 36}));
  // A begin beyond the sample: nothing to compare with.
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {45, 46}, true), (LoopPoints{45, 46}));
  EXPECT_EQ(tov::SeekLoopEndBackward(sample, {45, 60000}, true), (LoopPoints{45, 60000}));
}

TEST(SeekLoopEnd, ForwardStopsAtTheLastLoopOffset) {
  Bytes sample = RisingSample(70000);
  sample[0xFFFF] = 99;
  sample[0x10000] = 101;  // the pair (FFFFh, 10000h) lies beyond the reach of a loop
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 0xFFF0}, true), (LoopPoints{10, 0xFFF0}));
  sample[0xFFFE] = 99;
  sample[0xFFFF] = 101;
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 0xFFF0}, true), (LoopPoints{10, 0xFFFF}));
  EXPECT_EQ(tov::SeekLoopEndForward(sample, {10, 0xFFFF}, true), (LoopPoints{10, 0xFFFF}));
}

constexpr std::uint32_t kStart = 0x20000;

tov::WindowView View(std::uint32_t offset, std::uint16_t zoom) {
  tov::WindowView view;
  view.view_start = kStart + offset;
  view.zoom = zoom;
  return view;
}

TEST(LoopOverlayFor, LoopInsideTheViewHasBothLinesAndTheBottomBetween) {
  const auto overlay = tov::LoopOverlayFor({1000, 3000}, kStart, 64000, View(0, 10), 1);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->top_row, 149);
  EXPECT_TRUE(overlay->begin_line);
  EXPECT_EQ(overlay->begin_column, 100);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_EQ(overlay->end_column, 300);
  EXPECT_TRUE(overlay->bottom_line);
  EXPECT_EQ(overlay->bottom_first_column, 101);
  EXPECT_EQ(overlay->bottom_last_column, 299);
}

TEST(LoopOverlayFor, LoopStartingLeftOfTheViewShowsOnlyTheEndLine) {
  const auto overlay = tov::LoopOverlayFor({1000, 3000}, kStart, 64000, View(2000, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->top_row, 0);
  EXPECT_FALSE(overlay->begin_line);
  EXPECT_EQ(overlay->begin_column, 0);
  EXPECT_EQ(overlay->end_column, 100);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_EQ(overlay->bottom_first_column, 1);
  EXPECT_EQ(overlay->bottom_last_column, 99);
}

TEST(LoopOverlayFor, LoopAcrossOrBesideTheView) {
  // Spanning the whole view (V1 = 2000 + 6390): only the bottom line.
  auto overlay = tov::LoopOverlayFor({1000, 9000}, kStart, 64000, View(2000, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->begin_line);
  EXPECT_FALSE(overlay->end_line);
  EXPECT_EQ(overlay->bottom_first_column, 1);
  EXPECT_EQ(overlay->bottom_last_column, 638);
  // Ending right of the view.
  overlay = tov::LoopOverlayFor({5000, 9000}, kStart, 64000, View(2000, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->begin_line);
  EXPECT_EQ(overlay->begin_column, 300);
  EXPECT_FALSE(overlay->end_line);
  EXPECT_EQ(overlay->bottom_last_column, 638);
  // Wholly left or right of the view, and zoom 0.
  EXPECT_FALSE(tov::LoopOverlayFor({100, 1999}, kStart, 64000, View(2000, 10), 0));
  EXPECT_FALSE(tov::LoopOverlayFor({8391, 9000}, kStart, 64000, View(2000, 10), 0));
  EXPECT_FALSE(tov::LoopOverlayFor({10, 20}, kStart, 500, View(0, 0), 0));
}

TEST(LoopOverlayFor, NarrowAndEmptyLoopsDrawNoBottomLine) {
  auto overlay = tov::LoopOverlayFor({1000, 1015}, kStart, 64000, View(0, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->end_column, 101);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_FALSE(overlay->bottom_line);
  overlay = tov::LoopOverlayFor({1000, 1005}, kStart, 64000, View(0, 10), 0);  // the same column
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->begin_line);
  EXPECT_FALSE(overlay->end_line);
  // Reversed loops (only a file carries one): lines only inside the view,
  // never a bottom line.
  overlay = tov::LoopOverlayFor({5000, 3000}, kStart, 64000, View(2000, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->begin_line);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_FALSE(overlay->bottom_line);
  overlay = tov::LoopOverlayFor({9000, 3000}, kStart, 64000, View(2000, 10), 0);
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->begin_line);
  EXPECT_EQ(overlay->begin_column, 639);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_EQ(overlay->end_column, 100);
  EXPECT_FALSE(overlay->bottom_line);
}

TEST(LoopOverlayFor, PointsBeyondTheSampleAreClampedToItsEnd) {
  // 6000 bytes, the view showing their end (V1 = 249 + 639 x 9 = 6000): the
  // end at 60000 shows where the sample ends.
  const auto overlay = tov::LoopOverlayFor({100, 60000}, kStart, 6000, View(249, 9), 0);
  ASSERT_TRUE(overlay);
  EXPECT_FALSE(overlay->begin_line);
  EXPECT_TRUE(overlay->end_line);
  EXPECT_EQ(overlay->end_column, 639);
}

class LoopOverlayDrawing : public ::testing::Test {
 protected:
  LoopOverlayDrawing() {
    screen.SetVideoMode(tov::kModeColourGraphics, 0);
    config.colours[static_cast<std::size_t>(tov::Colour::MarkerNotSelected)] = kInk;
  }
  std::set<std::pair<int, int>> InkedPixels() const {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x)
        if (machine.ega().PixelColour(x, y) == kInk) found.insert({x, y});
    return found;
  }
  static constexpr std::uint8_t kInk = 11;
  testing_support::TestHost host;
  mutable pc::Pc machine{host};
  tov::EgaScreen screen{machine};
  tov::ConfigRecord config{};
};

TEST_F(LoopOverlayDrawing, DrawsTheLinesByExclusiveOrOnce) {
  tov::SampleSlots slots;
  slots.slot[1] = {"LOOP.SND    ", 64000, 0x2000, 11000, tov::kLoopOn};
  slots.loop_begin[1] = 1000;
  slots.loop_end[1] = 3000;
  tov::EditorState state;
  state.view[1] = View(0, 10);
  tov::DrawLoopOverlay(screen, config, slots, state, 1);

  std::set<std::pair<int, int>> expected;
  for (int y = 149; y <= 280; ++y) {
    expected.insert({100, y});
    expected.insert({300, y});
  }
  for (int x = 101; x <= 299; ++x) expected.insert({x, 280});
  EXPECT_EQ(InkedPixels(), expected);

  tov::DrawLoopOverlay(screen, config, slots, state, 1);  // drawing again removes it
  EXPECT_TRUE(InkedPixels().empty());
  slots.slot[1].flags = 0;  // loop off: nothing drawn
  tov::DrawLoopOverlay(screen, config, slots, state, 1);
  EXPECT_TRUE(InkedPixels().empty());
}

}  // namespace
