// Copy, Delete, Paste, Over and Add space on memory, with their memory
// checks at the exact byte where they start to refuse.
#include "editor/edit/buffer_ops.hpp"

#include <gtest/gtest.h>

#include "tests/editor/edit/heap_layout_fixture.hpp"

namespace {

using edit_testing::Bytes;
using edit_testing::ClipStartFor;
using edit_testing::Filled;
using edit_testing::Ramp;
using edit_testing::Text;
using tov::ByteRange;

using BufferOps = edit_testing::HeapLayoutFixture;

TEST_F(BufferOps, PasteOfFiveBytesAtTheInsertionPointOfC) {
  Place(Text("ABCDE"), Text("lower"), Text("XXXXX"));
  const std::uint32_t at = heap->slot(0).DataStart() + 2;
  ASSERT_TRUE(tov::PasteFits(*heap, 5, 0));
  tov::PastePart(*heap, 0, at, 0, 5, views);
  EXPECT_EQ(Slot(0), Text("ABXXXXXCDE"));
  EXPECT_EQ(Slot(1), Text("lower"));
  EXPECT_EQ(Clip(), Text("XXXXX"));
  ExpectLayout();
}

TEST_F(BufferOps, DeletingMostOfTheUpperSampleMovesLowerSampleAndBuffer) {
  const Bytes upper = Ramp(20000), lower = Ramp(3000);
  Place(upper, lower, Text("buffer bytes"));
  views[1].view_start += 700;  // the lower window shows its sample from byte 700
  views[1].zoom = 2;
  const bool view_changed = tov::DeleteRange(*heap, 0, ByteRange{heap->slot(0).DataStart() + 10, 19980}, views);
  Bytes expected(upper.begin(), upper.begin() + 10);
  expected.insert(expected.end(), upper.begin() + 19990, upper.end());
  EXPECT_EQ(Slot(0), expected);
  EXPECT_EQ(Slot(1), lower);
  EXPECT_EQ(Clip(), Text("buffer bytes"));
  ExpectLayout();
  EXPECT_EQ(views[1].view_start, heap->slot(1).DataStart() + 700);
  EXPECT_EQ(views[1].zoom, 2);
  EXPECT_TRUE(view_changed);  // 20 bytes cannot fill 640 columns at zoom 31
  EXPECT_EQ(views[0].view_start, heap->slot(0).DataStart());
  EXPECT_EQ(views[0].zoom, 0);
}

TEST_F(BufferOps, LoopPointsStayInsideTheShorterSample) {
  struct Case {
    std::uint16_t begin, end;
    std::int32_t length;
    std::uint16_t new_begin, new_end;
  };
  const Case cases[] = {
      {10, 50, 60, 10, 50},   // inside: kept
      {10, 50, 50, 10, 50},   // loopEnd on the new length: kept
      {10, 50, 30, 10, 30},   // loopEnd pulled back
      {40, 50, 30, 29, 30},   // both beyond: loopBegin below loopEnd
      {40, 50, 40, 39, 40},   // loopBegin on the end
      {0, 1, 0, 0, 0},        // empty sample
  };
  for (const Case& c : cases) {
    tov::SampleSlot slot{"S", c.length, 0x1000, 8000, 0};
    slot.loop_begin = c.begin;
    slot.loop_end = c.end;
    tov::KeepLoopInside(slot);
    EXPECT_EQ(slot.loop_begin, c.new_begin) << c.begin << ".." << c.end << " in " << c.length;
    EXPECT_EQ(slot.loop_end, c.new_end) << c.begin << ".." << c.end << " in " << c.length;
  }
}

TEST_F(BufferOps, OverRefusesToRunPastTheSampleEnd) {
  Place(Text("ABCDE"), Text("lower"), Text("XYZ"));
  const std::uint32_t start = heap->slot(0).DataStart();
  EXPECT_FALSE(tov::OverPart(*heap, 0, start + 3, 0, 3));
  EXPECT_EQ(Slot(0), Text("ABCDE"));
  EXPECT_TRUE(tov::OverPart(*heap, 0, start + 2, 0, 3));
  EXPECT_EQ(Slot(0), Text("ABXYZ"));
  EXPECT_EQ(Slot(1), Text("lower"));
}

TEST_F(BufferOps, InsertSilenceUsesEachSlotsSilence) {
  Place(Text("ABCD"), Text("abcd"));  // the lower slot is signed
  tov::InsertSilence(*heap, 0, heap->slot(0).DataStart() + 1, 100, views);
  tov::InsertSilence(*heap, 1, heap->slot(1).DataStart() + 3, 100, views);
  Bytes upper = Text("A");
  upper.insert(upper.end(), 100, 0x80);
  upper.insert(upper.end(), {'B', 'C', 'D'});
  Bytes lower = Text("abc");
  lower.insert(lower.end(), 100, 0x00);
  lower.push_back('d');
  EXPECT_EQ(Slot(0), upper);
  EXPECT_EQ(Slot(1), lower);
  ExpectLayout();
}

TEST_F(BufferOps, CopyFromBothWindowsPutsTheUpperBytesFirst) {
  Place(Ramp(3000), Text("0123456789"));
  const std::uint32_t up = heap->slot(0).DataStart(), low = heap->slot(1).DataStart();
  ASSERT_TRUE(tov::CopyToClip(*heap, ByteRange{up + 1, 4}, ByteRange{low + 2, 3}, true));
  const Bytes upper = Slot(0);
  Bytes expected(upper.begin() + 1, upper.begin() + 5);
  expected.insert(expected.end(), {'2', '3', '4'});
  EXPECT_EQ(Clip(), expected);
  EXPECT_EQ(heap->clip().upper_length, 4);
  ASSERT_TRUE(tov::CopyToClip(*heap, ByteRange{low, 2}, ByteRange{up, 9}, false));
  EXPECT_EQ(Clip(), Text("01"));
  EXPECT_EQ(heap->clip().upper_length, 0);
}

// Every memory check at its threshold: with `missing` = 0 the operation just
// fits, with 1 it is refused. MemoryTop is placed relative to the buffer's
// start S for samples of these lengths.
TEST_F(BufferOps, MemoryChecksAtTheirExactThresholds) {
  for (const std::uint32_t missing : {0u, 1u}) {
    const bool fits = missing == 0;
    // Copy: S + L + L1 + 16.
    {
      const std::uint32_t s = ClipStartFor(320, 160);
      Place(Ramp(320), Ramp(160), {}, s + 100 + 60 + 16 - missing);
      const std::uint32_t up = heap->slot(0).DataStart(), low = heap->slot(1).DataStart();
      EXPECT_EQ(tov::CopyToClip(*heap, ByteRange{up, 100}, ByteRange{low, 60}, true), fits) << "copy " << missing;
      EXPECT_EQ(heap->clip().length, fits ? 160 : 0);
    }
    // Paste, one window: S + 4 x 32 + 16 (the move itself needs only S + 64).
    {
      const std::uint32_t s = ClipStartFor(320, 160);
      Place(Ramp(320), Ramp(160), Filled(32, 1), s + 4 * 32 + 16 - missing);
      EXPECT_EQ(tov::PasteFits(*heap, 32, 0), fits) << "paste " << missing;
    }
    // Paste into both windows of a 2-byte buffer (1 + 1): 4 x 2 + 16 would
    // allow S + 24, but with both samples one byte short of a paragraph each
    // move is a whole paragraph and the buffer ends at S + 32 + 2.
    {
      const std::uint32_t s = ClipStartFor(335, 175);
      Place(Ramp(335), Ramp(175), Text("ab"), s + 34 - missing);
      heap->clip().upper_length = 1;
      EXPECT_EQ(tov::PasteFits(*heap, 1, 1), fits) << "paste both " << missing;
      if (fits) {
        tov::PastePart(*heap, 0, heap->slot(0).DataStart(), 0, 1, views);
        tov::PastePart(*heap, 1, heap->slot(1).DataStart(), 1, 1, views);
        EXPECT_EQ(heap->clip_start() + 2u, heap->top());
        EXPECT_EQ(Slot(0)[0], 'a');
        EXPECT_EQ(Slot(1)[0], 'b');
      }
    }
    // Add space where free memory decides: 16 bytes into a sample of whole
    // paragraphs with a buffer of whole paragraphs: free memory
    // MemoryTop - S - 32 - 16 must reach 16.
    {
      const std::uint32_t s = ClipStartFor(320, 160);
      Place(Ramp(320), Ramp(160), Filled(32, 1), s + 32 + 16 + 16 - missing);
      EXPECT_EQ(tov::SilenceFits(*heap, 16, 0), fits) << "space " << missing;
    }
    // Add space where the moved buffer decides: 1 byte into a sample one
    // short of a paragraph moves a 31-byte buffer a whole paragraph, to end
    // at S + 16 + 31, although free memory (MemoryTop - S - 16 - 16) would
    // allow it from S + 33 on.
    {
      const std::uint32_t s = ClipStartFor(335, 160);
      Place(Ramp(335), Ramp(160), Filled(31, 1), s + 47 - missing);
      EXPECT_EQ(tov::SilenceFits(*heap, 1, 0), fits) << "space moved " << missing;
      if (fits) {
        tov::InsertSilence(*heap, 0, heap->slot(0).DataStart(), 1, views);
        EXPECT_EQ(heap->clip_start() + 31u, heap->top());
        EXPECT_EQ(Clip(), Filled(31, 1));
      }
    }
  }
}

}  // namespace
