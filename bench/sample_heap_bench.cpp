// The memory moves behind every change of a sample's length, on a 512 KB
// upper sample: MakeRoom (open 1 byte at the start: the whole sample, the
// lower sample and the buffer move up) and CloseUp (take it away again),
// against a plain memmove of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "editor/core/sample_heap.hpp"
#include "pc/memory.hpp"

namespace {

constexpr std::int32_t kUpperBytes = 512 * 1024;
constexpr std::int32_t kLowerBytes = 1000;
constexpr std::int32_t kClipBytes = 1000;

struct Heap {
  Heap() {
    heap.slot(0) = tov::SampleSlot{"U", kUpperBytes, heap.first_sample_segment(), 8000, 0};
    heap.slot(1) = tov::SampleSlot{"L", kLowerBytes, tov::NextParagraph(heap.slot(0)), 8000, 0};
    heap.PlaceEmptyClipBuffer();
    heap.clip().length = kClipBytes;
  }
  pc::Memory memory;
  tov::SampleHeap heap{memory, 0x1000, tov::kMemoryTop};
  tov::WindowViews views{};
};

// One MakeRoom of 1 byte at the first byte of the upper sample, then one
// Erase of that byte (the CloseUp moves back).
void BM_MakeRoomThenCloseUp512K(benchmark::State& state) {
  Heap h;
  const std::uint32_t start = h.heap.slot(0).DataStart();
  for (auto _ : state) {
    h.heap.MakeRoom(0, start, 1, h.views);
    h.heap.Erase(0, start, 1, h.views);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * (kUpperBytes + kLowerBytes + kClipBytes));
}
BENCHMARK(BM_MakeRoomThenCloseUp512K);

// The same bytes moved by memmove: the three blocks up by one byte (in the
// same order) and back down.
void BM_MemmoveSameBytes512K(benchmark::State& state) {
  pc::Memory memory;
  const std::span<std::uint8_t> ram = memory.AllRam();
  const std::size_t upper = 0x10000 + 2560, lower = upper + kUpperBytes + 16, clip = lower + kLowerBytes + 16;
  for (auto _ : state) {
    std::memmove(ram.data() + clip + 16, ram.data() + clip, kClipBytes);
    std::memmove(ram.data() + lower + 16, ram.data() + lower, kLowerBytes);
    std::memmove(ram.data() + upper + 1, ram.data() + upper, kUpperBytes);
    std::memmove(ram.data() + upper, ram.data() + upper + 1, kUpperBytes);
    std::memmove(ram.data() + lower, ram.data() + lower + 16, kLowerBytes);
    std::memmove(ram.data() + clip, ram.data() + clip + 16, kClipBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * (kUpperBytes + kLowerBytes + kClipBytes));
}
BENCHMARK(BM_MemmoveSameBytes512K);

}  // namespace
