#pragma once
// A sample heap of its own with two samples and a paste buffer placed as
// start-up and the commands leave them, for tests of the editing operations
// on memory. MemoryTop can be put at any byte to test the memory checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/sample_heap.hpp"
#include "pc/memory.hpp"

namespace edit_testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kOrigin = 0x0F600;  // slot 0 at paragraph 1000h

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes Filled(std::size_t length, std::uint8_t value) { return Bytes(length, value); }
inline Bytes Ramp(std::size_t length) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// Where the paste buffer starts for samples of these lengths.
inline std::uint32_t ClipStartFor(std::size_t upper_length, std::size_t lower_length) {
  const std::uint16_t lower = tov::NextParagraph(0x1000, static_cast<std::int32_t>(upper_length));
  return std::uint32_t{tov::NextParagraph(lower, static_cast<std::int32_t>(lower_length))} * 16;
}

struct HeapLayoutFixture : ::testing::Test {
  void Place(const Bytes& upper, const Bytes& lower, const Bytes& clip = {}, std::uint32_t top = tov::kMemoryTop) {
    heap = std::make_unique<tov::SampleHeap>(memory, kOrigin, top);
    std::uint16_t segment = heap->first_sample_segment();
    const Bytes* data[2] = {&upper, &lower};
    const char* names[2] = {"UPPER.SND   ", "LOWER.SND   "};
    for (int s = 0; s < 2; ++s) {
      heap->slot(s) = tov::SampleSlot{names[s], static_cast<std::int32_t>(data[s]->size()), segment,
                                      static_cast<std::uint16_t>(8000 + s), static_cast<std::uint16_t>(s ? 0x80 : 0)};
      std::copy(data[s]->begin(), data[s]->end(), memory.Ram(heap->slot(s).DataStart(), 1).data());
      segment = tov::NextParagraph(heap->slot(s));
      tov::ResetWindowView(views[static_cast<std::size_t>(s)], heap->slot(s));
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
  void ExpectLayout() {
    EXPECT_EQ(heap->slot(1).segment, tov::NextParagraph(heap->slot(0)));
    EXPECT_EQ(heap->clip().start, (pc::FarPtr{tov::NextParagraph(heap->slot(1)), 0}));
  }

  pc::Memory memory;
  std::unique_ptr<tov::SampleHeap> heap;
  tov::WindowViews views{};
};

}  // namespace edit_testing
