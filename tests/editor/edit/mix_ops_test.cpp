// Back, Zero, Two2one, One2two and sWap on memory.
#include "editor/edit/mix_ops.hpp"

#include <gtest/gtest.h>

#include "tests/editor/edit/heap_layout_fixture.hpp"

namespace {

using edit_testing::Bytes;
using edit_testing::ClipStartFor;
using edit_testing::Filled;
using edit_testing::Ramp;
using edit_testing::Text;

// Reversing 4 and 5 bytes covers even and odd counts; the 0x01 and 0x02 on each side must stay
// put, and a single byte is its own reverse.
TEST(ReverseBytes, EvenAndOddRangesLeaveTheNeighboursAlone) {
  struct Case {
    Bytes before;
    std::size_t first, count;
    Bytes after;
  };
  const Case cases[] = {
      {{0x01, 0x10, 0x20, 0x30, 0x40, 0x02}, 1, 4, {0x01, 0x40, 0x30, 0x20, 0x10, 0x02}},
      {{0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x02}, 1, 5, {0x01, 0x50, 0x40, 0x30, 0x20, 0x10, 0x02}},
      {{0x01, 0x10, 0x02}, 1, 1, {0x01, 0x10, 0x02}},
  };
  // Each case is copied so its bytes can be reversed in place.
  for (Case c : cases) {
    tov::ReverseBytes(std::span(c.before).subspan(c.first, c.count));
    EXPECT_EQ(c.before, c.after);
  }
}

TEST(SilenceBytes, SignedGetsZeroUnsignedGets80h) {
  Bytes bytes = Ramp(9);
  // A sign of 0x80 marks signed bytes, whose silence is 0x00; a sign of 0x00 gives unsigned
  // silence 0x80.
  tov::SilenceBytes(bytes, 0x80);
  EXPECT_EQ(bytes, Filled(9, 0x00));
  tov::SilenceBytes(bytes, 0x00);
  EXPECT_EQ(bytes, Filled(9, 0x80));
}

TEST(MixHalves, HalvesOnTheUnsignedFormsInTheDestinationsSign) {
  struct Case {
    std::uint8_t dst, dst_sign, src, src_sign, result;
  };
  // For example 0xC0 unsigned plus signed 0x40 (unsigned 0xC0) gives 0x60 + 0x60 = 0xC0, and
  // signed 0x7F twice becomes unsigned 0x7F + 0x7F = 0xFE, stored signed as 0x7E.
  const Case cases[] = {
      {0xFF, 0x00, 0x00, 0x80, 0xBF},  // full scale + signed silence
      {0xC0, 0x00, 0x40, 0x80, 0xC0},  // +64 unsigned + +64 signed
      {0xFF, 0x00, 0xFF, 0x00, 0xFE},  // each half truncated
      {0x80, 0x00, 0x80, 0x00, 0x80},  // silences
      {0x00, 0x80, 0x80, 0x00, 0x00},  // signed silence + unsigned silence
      {0x7F, 0x80, 0x7F, 0x80, 0x7E},  // signed full scale twice
  };
  for (const Case& c : cases) {
    Bytes dst{c.dst};
    const Bytes src{c.src};
    tov::MixHalves(dst, c.dst_sign, src, c.src_sign);
    EXPECT_EQ(dst[0], c.result) << int{c.dst} << " + " << int{c.src};
  }
}

// The word and block walks against the byte-by-byte definitions, for every
// length around their block sizes.
TEST(MixOpsWalks, AgreeWithTheByteDefinitionsAtEveryLength) {
  // Every length from 0 to 200 runs so each remainder after the word and block walks is hit, the
  // empty range included.
  for (std::size_t length = 0; length <= 200; ++length) {
    const Bytes original = Ramp(length);
    Bytes reversed = original;
    tov::ReverseBytes(reversed);
    EXPECT_EQ(reversed, Bytes(original.rbegin(), original.rend())) << length;

    // The source is length / 2 + 3 bytes, longer than the destination for short lengths and
    // shorter from 7 on, where the rest mixes with silence (0x40 as the half).
    const Bytes source = Ramp(length / 2 + 3);
    Bytes mixed = original;
    tov::MixHalves(mixed, 0x80, source, 0x00);
    for (std::size_t i = 0; i < length; ++i) {
      const int u_dst = original[i] ^ 0x80;
      const int half_src = i < source.size() ? source[i] >> 1 : 0x40;
      ASSERT_EQ(mixed[i], ((u_dst >> 1) + half_src) ^ 0x80) << length << " at " << i;
    }
  }
}

using MixOps = edit_testing::HeapLayoutFixture;

TEST_F(MixOps, Two2oneOfEqualLengthsChangesTheUpperSample) {
  Place(Filled(1000, 0xFF), Filled(1000, 0x00));  // unsigned upper, signed lower silence
  // The return value is the index of the slot written; equal lengths write the upper one, 0xFF
  // halved to 0x7F plus signed silence's half 0x40 = 0xBF.
  EXPECT_EQ(tov::MixShorterIntoLonger(*heap), 0);
  EXPECT_EQ(Slot(0), Filled(1000, 0xBF));
  EXPECT_EQ(Slot(1), Filled(1000, 0x00));
}

TEST_F(MixOps, Two2oneIntoTheLongerLowerSampleMixesItsRestWithSilence) {
  Place(Filled(100, 0xC0), Filled(300, 0x7F));  // unsigned +64 into signed full scale
  // Both slots are now unsigned: the first 100 bytes become 0x60 + 0x3F, the remaining 200 mix
  // 0x3F with silence's 0x40, and the upper sample is left alone.
  heap->slot(1).flags = 0;                          // lower unsigned: 7Fh is -1
  EXPECT_EQ(tov::MixShorterIntoLonger(*heap), 1);
  Bytes expected = Filled(300, 0x3F + 0x40);
  std::fill_n(expected.begin(), 100, 0x3F + 0x60);
  EXPECT_EQ(Slot(1), expected);
  EXPECT_EQ(Slot(0), Filled(100, 0xC0));
}

TEST_F(MixOps, BackAcrossA64KBoundaryReversesTheWholeRange) {
  const Bytes upper = Ramp(70000);
  Place(upper, Ramp(10));
  // Sixteen bytes below 0x20000, so the 40-byte range crosses the 64K boundary.
  const std::uint32_t first = 0x1FFF0;  // 16 bytes below the boundary
  tov::ReverseBytes(heap->Range(first, 40));
  const Bytes now = Slot(0);
  const std::size_t offset = first - heap->slot(0).DataStart();
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(now[offset + i], upper[offset + 39 - i]) << i;
  // The bytes on either side of the range must be untouched.
  EXPECT_EQ(now[offset - 1], upper[offset - 1]);
  EXPECT_EQ(now[offset + 40], upper[offset + 40]);
}

TEST_F(MixOps, SwapTwiceRestoresBothSlots) {
  const Bytes upper = Ramp(1001), lower = Text("lower sample bytes");
  Place(upper, lower, Text("buffer"));
  // Loop points and a flag off their defaults make it visible whether each travels with its
  // sample.
  heap->slot(0).loop_begin = 5;
  heap->slot(0).loop_end = 900;
  heap->slot(1).flags |= tov::kLoopOn;
  const auto before = heap->slots();
  const pc::FarPtr clip_start = heap->clip().start;

  ASSERT_TRUE(tov::SwapSlots(*heap, views));
  EXPECT_EQ(Slot(0), lower);
  EXPECT_EQ(Slot(1), upper);
  EXPECT_EQ(heap->slot(0).name, "LOWER.SND   ");
  EXPECT_EQ(heap->slot(1).loop_end, 900);
  // A swap empties the paste buffer but leaves where it starts.
  EXPECT_EQ(heap->clip().length, 0);
  EXPECT_EQ(heap->clip().start, clip_start);
  ExpectLayout();
  // The lower window's view is reset to the start of the sample it now shows.
  EXPECT_EQ(views[1].view_start, heap->slot(1).DataStart());
  EXPECT_EQ(views[1].zoom, 1);

  // A nonzero history count must be cleared by the swap.
  views[0].history_count = 3;
  ASSERT_TRUE(tov::SwapSlots(*heap, views));
  EXPECT_EQ(Slot(0), upper);
  EXPECT_EQ(Slot(1), lower);
  for (int s = 0; s < 2; ++s) {
    const tov::SampleSlot& a = heap->slot(s);
    const tov::SampleSlot& b = before[static_cast<std::size_t>(s)];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.segment, b.segment);
    EXPECT_EQ(a.rate, b.rate);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.loop_begin, b.loop_begin);
    EXPECT_EQ(a.loop_end, b.loop_end);
  }
  EXPECT_EQ(views[0].history_count, 0);
}

// sWap: refused when the buffer's start + the upper length + 32 passes
// MemoryTop; One2two: when the lower start + the upper length passes
// MemoryTop - 32. One byte less memory than needed beeps.
TEST_F(MixOps, SwapAndOne2twoMemoryThresholds) {
  const Bytes upper = Ramp(500), lower = Ramp(40);
  const std::uint32_t clip_start = ClipStartFor(500, 40);
  const std::uint32_t lower_start = ClipStartFor(500, 0) - 16;  // NextParagraph(slot 0)
  for (const std::uint32_t missing : {0u, 1u}) {
    // MemoryTop at exactly the buffer's start plus the upper length plus 32 lets the swap through;
    // one byte lower is refused.
    Place(upper, lower, Text("abc"), clip_start + 500 + 32 - missing);
    EXPECT_EQ(tov::SwapSlots(*heap, views), missing == 0) << missing;
    EXPECT_EQ(Slot(0), missing == 0 ? lower : upper);
    // A refused swap or copy keeps the paste buffer's 3 bytes.
    EXPECT_EQ(heap->clip().length, missing == 0 ? 0 : 3);

    Place(upper, lower, Text("abc"), lower_start + 500 + 32 - missing);
    EXPECT_EQ(tov::CopyUpperToLower(*heap, views), missing == 0) << missing;
    EXPECT_EQ(Slot(1), missing == 0 ? upper : lower);
    EXPECT_EQ(heap->clip().length, missing == 0 ? 0 : 3);
  }
}

TEST_F(MixOps, One2twoCopiesTheUpperSampleAndKeepsTheLowerName) {
  const Bytes upper = Ramp(2000);
  Place(upper, Text("short"), Text("abc"));
  heap->slot(1).loop_end = 3;
  // One2two copies the upper bytes and empties the paste buffer.
  ASSERT_TRUE(tov::CopyUpperToLower(*heap, views));
  EXPECT_EQ(Slot(1), upper);
  EXPECT_EQ(Slot(0), upper);
  const tov::SampleSlot& lower = heap->slot(1);
  // The lower slot keeps its name and loop end but takes the upper rate (8000, not its own 8001)
  // and the upper flags (0, not signed).
  EXPECT_EQ(lower.name, "LOWER.SND   ");
  EXPECT_EQ(lower.rate, 8000);
  EXPECT_EQ(lower.flags, 0);
  EXPECT_EQ(lower.loop_end, 3);
  EXPECT_EQ(heap->clip().length, 0);
  ExpectLayout();
  // Both windows show 2000-byte samples and land on the same zoom, 3.
  for (const tov::WindowView& v : views) EXPECT_EQ(v.zoom, 3);
  EXPECT_EQ(views[1].view_start, lower.DataStart());
}

}  // namespace
