/*
 * Tests tov's window arithmetic: the zoom that shows a whole sample, the byte range between the
 * two marks, zooming in, halving and zooming out through a history of saved views, scrolling, and
 * moving marks. A view holds a linear start address and a zoom in bytes per screen column, and the
 * screen is 640 columns wide. History entries store an offset from the sample start together with
 * a zoom, and ZoomOut pops them in reverse order. Slot builds a sample at a fixed segment, and
 * StateShowing puts the whole of it in view 0.
 */
#include "editor/view/view_math.hpp"

#include <gtest/gtest.h>

namespace {

using tov::EditorState;
using tov::SampleSlot;
using tov::WindowView;

constexpr std::uint16_t kSegment = 0x2000;
// Linear address of kSegment, which is segment × 16; every expected view start is given relative
// to it.
constexpr std::uint32_t kStart = 0x20000;

SampleSlot Slot(std::int32_t length) {
  SampleSlot slot;
  slot.length = length;
  slot.segment = kSegment;
  slot.rate = 11000;
  return slot;
}

EditorState StateShowing(const SampleSlot& slot) {
  EditorState state;
  tov::ShowWholeSample(state.view[0], slot);
  return state;
}

// The zoom is the length divided by 640 and rounded down, so 639 bytes and an empty sample both
// give 0.
TEST(WholeSampleZoom, IsLengthDiv640) {
  for (auto [length, zoom] : {std::pair{639, 0}, {640, 1}, {1279, 1}, {1280, 2}, {0, 0}}) {
    EXPECT_EQ(tov::WholeSampleZoom(Slot(length)), zoom) << length;
  }
}

TEST(MarkRange, OrdersTheColumnsAndCountsBothEndColumns) {
  struct Case {
    std::int16_t m1, m2;
    std::uint16_t zoom;
    std::uint32_t first, last, length;
  };
  // Either mark order gives the same range: first = start + 100 × 3 = start + 300, and the length
  // counts both end columns, 101 columns × 3 = 303. Zoom 0 gives a length of 0.
  for (const Case& c : {Case{200, 100, 3, kStart + 300, kStart + 600, 101 * 3},
                        Case{100, 200, 3, kStart + 300, kStart + 600, 101 * 3},
                        Case{50, 50, 7, kStart + 350, kStart + 350, 7},
                        Case{0, 639, 0, kStart, kStart, 0}}) {
    EditorState state;
    state.view[1].view_start = kStart;
    state.view[1].zoom = c.zoom;
    state.mark_column[1] = c.m1;
    state.mark_column[2] = c.m2;
    const tov::MarkedRange r = tov::MarkRange(state, 1);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(r.length, c.length);
  }
}

// 6400 bytes show at zoom 10. Marks 100 to 419 cover 320 columns, or 3200 bytes, which gives 3200
// / 640 = 5, starting at 100 × 10 = 1000. The old view (0, 10) is pushed onto the history.
TEST(ZoomIn, MarksAt100And419AtZoom10GiveZoom5From1000BytesOn) {
  const SampleSlot slot = Slot(6400);
  EditorState state = StateShowing(slot);
  state.mark_column[1] = 100;
  state.mark_column[2] = 419;
  tov::ZoomIn(state, slot, 0);
  EXPECT_EQ(state.view[0].zoom, 5);
  EXPECT_EQ(state.view[0].view_start, kStart + 1000);
  ASSERT_EQ(state.view[0].history_count, 1);
  EXPECT_EQ(state.view[0].history[0].view_offset, 0);
  EXPECT_EQ(state.view[0].history[0].zoom, 10);
}

// With the marks left at their defaults, zoom and start do not change but a history entry is still
// pushed, so ZoomOut returns to the same view and empties the history.
TEST(ZoomIn, WholeWidthKeepsTheViewButSavesItSoZoomOutReturnsThere) {
  const SampleSlot slot = Slot(6400);
  EditorState state = StateShowing(slot);
  state.view[0].view_start = kStart + 0;
  tov::ZoomIn(state, slot, 0);
  EXPECT_EQ(state.view[0].zoom, 10);
  EXPECT_EQ(state.view[0].history_count, 1);
  tov::ZoomOut(state.view[0], slot);
  EXPECT_EQ(state.view[0].zoom, 10);
  EXPECT_EQ(state.view[0].view_start, kStart);
  EXPECT_EQ(state.view[0].history_count, 0);
}

// Marks 600 to 610 at zoom 2 span 22 bytes, and 22 / 640 = 0 is raised to 1. The 641-byte view is
// moved back so it ends at the sample end: 1280 − 641 = 639.
TEST(ZoomIn, NarrowRangeNearTheEndShowsTheLast641Bytes) {
  const SampleSlot slot = Slot(1280);  // zoom 2
  EditorState state = StateShowing(slot);
  state.mark_column[1] = 600;
  state.mark_column[2] = 610;  // 22 bytes: zoom would be 0
  tov::ZoomIn(state, slot, 0);
  EXPECT_EQ(state.view[0].zoom, 1);
  EXPECT_EQ(state.view[0].view_start, kStart + 1280 - 641);
}

// For lengths whose whole-sample zoom is 0 or 1, neither ZoomIn nor ZoomHalf changes the view or
// the history.
TEST(ZoomIn, NothingHappensAtZoomOneOrBelow) {
  for (std::int32_t length : {100, 640, 1279}) {
    const SampleSlot slot = Slot(length);
    EditorState state = StateShowing(slot);
    state.mark_column[1] = 10;
    const WindowView before = state.view[0];
    tov::ZoomIn(state, slot, 0);
    tov::ZoomHalf(state.view[0], slot);
    EXPECT_EQ(state.view[0].view_start, before.view_start);
    EXPECT_EQ(state.view[0].zoom, before.zoom);
    EXPECT_EQ(state.view[0].history_count, 0);
  }
}

// 1920 bytes at zoom 3 fill the screen. Halving gives zoom 3 / 2 = 1 and starts at a quarter of
// the sample, 480, so the middle half is shown.
TEST(ZoomHalf, ShowsTheMiddleHalfAtTwiceTheWidth) {
  const SampleSlot slot = Slot(3 * 640);
  WindowView view;
  tov::ShowWholeSample(view, slot);
  ASSERT_EQ(view.zoom, 3);
  tov::ZoomHalf(view, slot);
  EXPECT_EQ(view.view_start, kStart + 480);
  EXPECT_EQ(view.zoom, 1);
  EXPECT_EQ(view.history_count, 1);
}

// The marks at 1 and 638 make each ZoomIn narrow the view. Eleven zoom-ins keep only ten history
// entries, so seen[0] is dropped, and the zoom-outs give back seen[10] down to seen[1].
TEST(ZoomHistory, ElevenInsThenElevenOutsDropTheOldestView) {
  const SampleSlot slot = Slot(640 * 4096);
  EditorState state = StateShowing(slot);
  state.mark_column[1] = 1;  // every Zoom In moves on and narrows the view
  state.mark_column[2] = 638;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> seen;
  for (int i = 0; i < 11; ++i) {
    seen.emplace_back(state.view[0].view_start, state.view[0].zoom);
    tov::ZoomIn(state, slot, 0);
  }
  EXPECT_EQ(state.view[0].history_count, 10);
  for (int i = 10; i >= 1; --i) {
    tov::ZoomOut(state.view[0], slot);
    EXPECT_EQ(state.view[0].view_start, seen[static_cast<std::size_t>(i)].first) << i;
    EXPECT_EQ(state.view[0].zoom, seen[static_cast<std::size_t>(i)].second) << i;
  }
  EXPECT_EQ(state.view[0].history_count, 0);
  // The eleventh gives the whole sample, which here is also the first view.
  state.view[0].view_start = kStart + 77;
  // With an empty history, ZoomOut falls back to the whole sample, whatever the current start is.
  tov::ZoomOut(state.view[0], slot);
  EXPECT_EQ(state.view[0].view_start, kStart);
  EXPECT_EQ(state.view[0].zoom, 4096);
}

// Zooming out after the sample shrank from 64000 to 20000 bytes limits each restored view to the
// new length. The final whole-sample view gets zoom 20000 / 640 = 31.
TEST(ZoomOut, ViewSavedBeforeTheSampleShrankStaysInsideIt) {
  SampleSlot slot = Slot(64000);  // zoom 100
  EditorState state = StateShowing(slot);
  state.mark_column[1] = 500;
  state.mark_column[2] = 639;
  tov::ZoomIn(state, slot, 0);  // saves (0, 100), shows the last part at zoom 21
  tov::ZoomIn(state, slot, 0);  // saves the zoom-21 view near the end
  slot.length = 20000;          // the sample became shorter
  for (int i = 0; i < 2; ++i) {
    tov::ZoomOut(state.view[0], slot);
    const WindowView& v = state.view[0];
    EXPECT_GE(v.view_start, kStart);
    EXPECT_LE(std::uint64_t{v.view_start} + 640ull * v.zoom, std::uint64_t{kStart} + 20000) << i;
  }
  EXPECT_EQ(state.view[0].zoom, 20000 / 640);  // the whole-sample entry could not keep zoom 100
  EXPECT_EQ(state.view[0].view_start, kStart);
}

// The furthest offset scrolling can reach is length − 640 × zoom − 1: 6405 bytes at zoom 10 stop
// at 4, and 64000 bytes at 57599. A sample of exactly 6400 bytes, or one at zoom 0, does not move,
// and scrolling never touches the history.
TEST(ScrollView, StopsAtBothEndsOfTheSample) {
  struct Case {
    std::int32_t length;
    int columns;
    std::uint32_t from_offset, to_offset;
  };
  for (const Case& c : {Case{6400, +1, 0, 0}, Case{6400, -1, 0, 0}, Case{6405, +1, 0, 4}, Case{6405, +15, 0, 4},
                        Case{6405, -1, 4, 0}, Case{64000, +15, 0, 150}, Case{64000, -15, 100, 0},
                        Case{64000, +1, 57595, 57599}, Case{500, +15, 0, 0}}) {
    const SampleSlot slot = Slot(c.length);
    WindowView view;
    tov::ShowWholeSample(view, slot);
    // The whole-sample zoom for 64000 bytes would fill the screen, so zoom 10 is forced to leave
    // room to scroll.
    if (c.length == 64000) view.zoom = 10;
    view.view_start = kStart + c.from_offset;
    tov::ScrollView(view, slot, c.columns);
    EXPECT_EQ(view.view_start, kStart + c.to_offset) << c.length << " " << c.columns;
    EXPECT_EQ(view.history_count, 0);
  }
}

// Mark 2 is clamped to columns 0 to 639 even for the extreme int16 moves, and mark 1 is left at 0.
TEST(MoveMark, StaysOnTheScreen) {
  struct Case {
    std::int16_t from;
    int by;
    std::int16_t to;
  };
  for (const Case& c : {Case{0, -1, 0}, Case{630, 15, 639}, Case{5, -15, 0}, Case{100, 1, 101}, Case{300, -32768, 0},
                        Case{300, 32767, 639}}) {
    EditorState state;
    state.mark_column[2] = c.from;
    tov::MoveMark(state, 2, c.by);
    EXPECT_EQ(state.mark_column[2], c.to);
    EXPECT_EQ(state.mark_column[1], 0);
  }
}

}  // namespace
