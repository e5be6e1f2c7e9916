// Sample memory: layout and the moves behind every change of a length.
#include "editor/core/sample_heap.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "pc/memory.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOrigin = 0x0F600;  // slot 0 at paragraph 1000h

Bytes Ramp(std::size_t length, int first = 0) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(first + static_cast<int>(i) * 7);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct HeapFixture : ::testing::Test {
  // Places the two samples and the paste buffer as start-up and the
  // commands leave them; both views show their whole sample.
  void Place(const Bytes& upper, const Bytes& lower, const Bytes& clip, std::uint32_t top = tov::kMemoryTop) {
    heap = std::make_unique<tov::SampleHeap>(memory, kOrigin, top);
    std::uint16_t segment = heap->first_sample_segment();
    const Bytes* data[2] = {&upper, &lower};
    for (int s = 0; s < 2; ++s) {
      heap->slot(s) = tov::SampleSlot{"S", static_cast<std::int32_t>(data[s]->size()), segment, 8000, 0};
      std::copy(data[s]->begin(), data[s]->end(), memory.Ram(heap->slot(s).DataStart(), 1).data());
      segment = tov::NextParagraph(heap->slot(s));
      views[static_cast<std::size_t>(s)] = tov::WindowView{heap->slot(s).DataStart(), static_cast<std::uint16_t>(data[s]->size() / 640), 0, {}};
    }
    heap->PlaceEmptyClipBuffer();
    heap->clip().length = static_cast<std::int32_t>(clip.size());
    std::copy(clip.begin(), clip.end(), memory.Ram(heap->clip_start(), 1).data());
  }
  Bytes Slot(int s) {
    const auto span = heap->Bytes(s);
    return Bytes(span.begin(), span.end());
  }
  Bytes Clip() {
    const auto span = heap->ClipBytes();
    return Bytes(span.begin(), span.end());
  }
  // The layout rules: slot 1 at NextParagraph(slot 0), the buffer at
  // NextParagraph(slot 1), slot 0 where it always was.
  void ExpectLayout() {
    EXPECT_EQ(heap->slot(0).segment, heap->first_sample_segment());
    EXPECT_EQ(heap->slot(1).segment, tov::NextParagraph(heap->slot(0)));
    EXPECT_EQ(heap->clip().start, (pc::FarPtr{tov::NextParagraph(heap->slot(1)), 0}));
  }

  pc::Memory memory;
  std::unique_ptr<tov::SampleHeap> heap;
  tov::WindowViews views{};
};

TEST_F(HeapFixture, StartUpLayoutAndFreeMemory) {
  Place(Ramp(32), Ramp(31), {});
  EXPECT_EQ(heap->driver_segment(), 0x0F60);
  EXPECT_EQ(heap->slot(0).segment, 0x1000);
  EXPECT_EQ(heap->slot(1).segment, 0x1003);        // 32 shr 4 = 2, plus 1
  EXPECT_EQ(heap->clip_start(), 0x1005u * 16);     // 31 shr 4 = 1, plus 1
  EXPECT_EQ(heap->FreeBytes(), 0xA0000 - 0x10050 - 16);
  heap->clip().length = 0x1001F;  // counted as 10010h
  EXPECT_EQ(heap->FreeBytes(), 0xA0000 - 0x10050 - 0x10010 - 16);
}

TEST_F(HeapFixture, DeletingMostOfTheUpperSampleMovesTheLowerSampleAndTheBuffer) {
  const Bytes upper = Ramp(10000), lower = Ramp(3000, 1), clip = Ramp(500, 2);
  Place(upper, lower, clip);
  views[1].view_start = heap->slot(1).DataStart() + 1000;
  views[1].zoom = 2;
  const std::uint32_t start = heap->slot(0).DataStart();

  EXPECT_TRUE(heap->Erase(0, start + 100, 9800, views));  // the view no longer fits: reset

  Bytes kept(upper.begin(), upper.begin() + 100);
  kept.insert(kept.end(), upper.end() - 100, upper.end());
  EXPECT_EQ(Slot(0), kept);
  EXPECT_EQ(Slot(1), lower);
  EXPECT_EQ(Clip(), clip);
  ExpectLayout();
  EXPECT_EQ(heap->slot(1).segment, 0x1000 + 200 / 16 + 1);
  EXPECT_EQ(views[1].view_start, heap->slot(1).DataStart() + 1000);  // the lower view stays on its sample
  EXPECT_EQ(views[1].zoom, 2);
  EXPECT_EQ(views[0].view_start, start);  // 200 bytes: whole-sample view, zoom 0
  EXPECT_EQ(views[0].zoom, 0);
}

TEST_F(HeapFixture, CloseUpLowersTheZoomToWhatStillFits) {
  Place(Ramp(100), Ramp(6400), Ramp(20));
  views[1].zoom = 10;
  const std::uint32_t lower = heap->slot(1).DataStart();
  EXPECT_TRUE(heap->Erase(1, lower + 3200, 3200, views));
  EXPECT_EQ(views[1].zoom, 5);  // 3200 / 640
  EXPECT_EQ(views[1].view_start, lower);
  EXPECT_EQ(Clip(), Ramp(20));
  ExpectLayout();
  // A view that still fits is left as it is: 640 x 4 bytes from the start.
  views[1].zoom = 4;
  EXPECT_FALSE(heap->Erase(1, lower, 640, views));
  EXPECT_EQ(views[1].zoom, 4);
  EXPECT_EQ(Slot(1).size(), 2560u);
}

TEST_F(HeapFixture, PasteOfFiveBytesIntoABCDE) {
  Place(Text("ABCDE"), Ramp(40), Text("XXXXX"));
  const std::uint32_t start = heap->slot(0).DataStart();
  ASSERT_TRUE(heap->MakeRoom(0, start + 2, 5, views));
  heap->FarCopyForward(heap->clip_start(), start + 2, 5);
  EXPECT_EQ(Slot(0), Text("ABXXXXXCDE"));
  EXPECT_EQ(Slot(1), Ramp(40));
  EXPECT_EQ(Clip(), Text("XXXXX"));
  ExpectLayout();
}

TEST_F(HeapFixture, InsertIntoTheUpperSampleMovesTheBlocksAboveUp) {
  Place(Ramp(20), Ramp(70000, 3), Ramp(33, 4));  // the lower sample crosses a 64 KB boundary
  views[1].view_start += 5000;
  const std::uint16_t lower_before = heap->slot(1).segment;
  const std::uint32_t start = heap->slot(0).DataStart();
  ASSERT_TRUE(heap->MakeRoom(0, start + 20, 100, views));  // just past the last byte
  heap->FarFill(start + 20, 100, 0x80);
  Bytes grown = Ramp(20);
  grown.insert(grown.end(), 100, 0x80);
  EXPECT_EQ(Slot(0), grown);
  EXPECT_EQ(Slot(1), Ramp(70000, 3));
  EXPECT_EQ(Clip(), Ramp(33, 4));
  ExpectLayout();
  EXPECT_EQ(heap->slot(1).segment, lower_before + 6);  // 120 shr 4 = 7 against 20 shr 4 = 1
  EXPECT_EQ(views[1].view_start, heap->slot(1).DataStart() + 5000);
  EXPECT_EQ(views[0].view_start, start);  // the edited window's view stays as it was
}

TEST_F(HeapFixture, InsertIntoTheLowerSampleMovesOnlyTheBuffer) {
  Place(Ramp(50), Text("abc"), Ramp(17));
  const std::uint32_t lower = heap->slot(1).DataStart();
  ASSERT_TRUE(heap->MakeRoom(1, lower + 1, 40, views));
  heap->FarFill(lower + 1, 40, 0);
  Bytes expected = Text("a");
  expected.insert(expected.end(), 40, 0);
  expected.push_back('b');
  expected.push_back('c');
  EXPECT_EQ(Slot(1), expected);
  EXPECT_EQ(Slot(0), Ramp(50));
  EXPECT_EQ(Clip(), Ramp(17));
  ExpectLayout();
}

// The buffer must end at or below MemoryTop. Upper 32 bytes, lower 31, buffer
// 10: growing the upper sample by n moves the buffer to paragraph
// 1000h + ((32 + n) shr 4) + 1 + 2; with the top right behind the buffer
// for n = 31, one byte more needs one paragraph more.
TEST_F(HeapFixture, InsertThatWouldPassMemoryTopIsRefusedWithNothingChanged) {
  const std::uint32_t top = (0x1000u + 3 + 1 + 2) * 16 + 10;
  Place(Ramp(32), Ramp(31, 1), Ramp(10, 2), top);
  EXPECT_TRUE(heap->RoomFor(0, 31));
  EXPECT_FALSE(heap->RoomFor(0, 32));
  const Bytes memory_before(memory.Ram(kOrigin, top - kOrigin).begin(), memory.Ram(kOrigin, top - kOrigin).end());
  const auto slots_before = heap->slots();
  const tov::ClipBuffer clip_before = heap->clip();
  const std::uint32_t lower_view = views[1].view_start;

  EXPECT_FALSE(heap->MakeRoom(0, heap->slot(0).DataStart(), 32, views));
  EXPECT_EQ(Bytes(memory.Ram(kOrigin, top - kOrigin).begin(), memory.Ram(kOrigin, top - kOrigin).end()), memory_before);
  EXPECT_EQ(heap->slot(0).length, slots_before[0].length);
  EXPECT_EQ(heap->slot(1).segment, slots_before[1].segment);
  EXPECT_EQ(heap->clip().start, clip_before.start);
  EXPECT_EQ(views[1].view_start, lower_view);

  ASSERT_TRUE(heap->MakeRoom(0, heap->slot(0).DataStart(), 31, views));
  EXPECT_EQ(heap->clip_start() + 10, top);
  EXPECT_EQ(Clip(), Ramp(10, 2));
  EXPECT_EQ(Slot(1), Ramp(31, 1));
}

// A run of edits on both samples, checked byte for byte against plain
// vectors after each step.
TEST_F(HeapFixture, EditsMatchAModelOfThreeVectors) {
  Bytes model[2] = {Ramp(70000, 5), Ramp(1234, 6)};
  const Bytes clip = Ramp(999, 7);
  Place(model[0], model[1], clip);
  struct Edit {
    int slot;
    bool insert;
    std::uint32_t at;
    std::uint32_t count;
  };
  for (const Edit& e : {Edit{0, true, 65530, 100}, Edit{1, false, 10, 1000}, Edit{0, false, 0, 65536},
                        Edit{1, true, 234, 70000}, Edit{0, true, 4564, 1}, Edit{0, false, 4000, 565},
                        Edit{1, false, 0, 70234}}) {
    const std::uint32_t start = heap->slot(e.slot).DataStart();
    Bytes& m = model[e.slot];
    if (e.insert) {
      ASSERT_TRUE(heap->MakeRoom(e.slot, start + e.at, e.count, views));
      heap->FarFill(start + e.at, e.count, 0x55);
      m.insert(m.begin() + e.at, e.count, 0x55);
    } else {
      heap->Erase(e.slot, start + e.at, e.count, views);
      m.erase(m.begin() + e.at, m.begin() + e.at + e.count);
    }
    ASSERT_EQ(Slot(0), model[0]) << e.at;
    ASSERT_EQ(Slot(1), model[1]) << e.at;
    ASSERT_EQ(Clip(), clip) << e.at;
    ExpectLayout();
  }
}

TEST_F(HeapFixture, ResizeGrowsAtTheEndOrShrinksAndClosesUp) {
  Place(Ramp(100), Ramp(50), Ramp(5));
  ASSERT_TRUE(heap->Resize(0, 300, views));
  EXPECT_EQ(heap->slot(0).length, 300);
  const Bytes grown = Slot(0), first = Ramp(100);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), grown.begin()));
  EXPECT_EQ(Slot(1), Ramp(50));
  ASSERT_TRUE(heap->Resize(0, 10, views));
  EXPECT_EQ(Slot(0), Bytes(first.begin(), first.begin() + 10));
  EXPECT_EQ(Slot(1), Ramp(50));
  EXPECT_EQ(Clip(), Ramp(5));
  ExpectLayout();
}

}  // namespace
