#pragma once
// The sample-memory work behind the Buffer menu (cUt, Copy, Paste, Over,
// Delete) and Add space: copying marked bytes into the paste buffer, taking
// them out of a sample, inserting the buffer or silence into a sample and
// writing the buffer over one, with the memory tests each needs.
//
// The memory tests: no operation here lets any block reach MemoryTop. The
// tests the commands have always made are kept (Copy: the buffer's start +
// the copied bytes + 16; Paste: the buffer's start + 4 x its length + 16;
// Add space: the free memory of info field 4), and where such a test alone
// could still let the moved paste buffer run past MemoryTop (the paragraph
// rounding of the moved blocks; a buffer of a few bytes pasted into both
// windows), the place where the buffer would end after the move is tested
// too.
#include <cstdint>

#include "editor/core/sample_heap.hpp"

namespace tov {

// Bytes of a slot by linear address: `first` and `length` bytes from it.
struct ByteRange {
  std::uint32_t first = 0;
  std::uint32_t length = 0;
};

// The part of `range` that lies inside the slot's bytes.
ByteRange InsideSample(const SampleSlot& slot, ByteRange range);

// Where the paste buffer would end (linear address of the byte after it)
// once slot 0 grew by `upper_growth` and slot 1 by `lower_growth` bytes and
// the blocks behind them moved up.
std::int64_t ClipEndAfterGrowth(const SampleHeap& heap, std::uint32_t upper_growth, std::uint32_t lower_growth);

// Copy: the bytes of `first` into the paste buffer, and with `second` (the
// lower window's range, for a copy from both windows) its bytes right behind
// them, ClipUpperLength then being the first part's length (0 otherwise).
// Refused (false, buffer unchanged) when the buffer's start + both lengths +
// 16 passes MemoryTop.
bool CopyToClip(SampleHeap& heap, ByteRange first, ByteRange second, bool from_both_windows);
// True when `count` bytes fit into the paste buffer where it starts now
// (CopyToClip's test).
bool ClipFits(const SampleHeap& heap, std::uint32_t count);

// Delete on one slot: removes the range's bytes (clipped to the sample),
// closes up behind them and keeps the loop points inside the new length.
// Returns true when the slot's view had to change to stay inside the sample.
bool DeleteRange(SampleHeap& heap, int w, ByteRange range, WindowViews& views);

// Loop points after the sample became shorter: a point that lies inside the
// sample keeps its value; loopEnd beyond the end is pulled back to the
// length, loopBegin beyond the last byte to the last byte, and then
// loopBegin stays below loopEnd where the length allows.
void KeepLoopInside(SampleSlot& slot);

// Paste's test: false when the buffer's start + 4 x its length + 16 passes
// MemoryTop, or when the buffer would end past MemoryTop once the slots grew
// by the given parts.
bool PasteFits(const SampleHeap& heap, std::uint32_t upper_part, std::uint32_t lower_part);

// Inserts `count` bytes of the paste buffer, from `clip_offset` on, into
// slot `w` at `at`. The caller has tested the memory (PasteFits). False when
// nothing was inserted (no bytes, or no room after all).
bool PastePart(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t clip_offset, std::uint32_t count,
               WindowViews& views);

// Writes `count` bytes of the paste buffer, from `clip_offset` on, over slot
// `w` from `at`. Refused (false, the slot unchanged) when fewer than `count`
// bytes of the sample lie from `at` to its end.
bool OverPart(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t clip_offset, std::uint32_t count);

// Add space's test: false when the bytes to insert (both parts together)
// exceed the free memory of info field 4, or when the paste buffer would end
// past MemoryTop once the slots grew by the parts.
bool SilenceFits(const SampleHeap& heap, std::uint32_t upper_part, std::uint32_t lower_part);

// Inserts `count` bytes of the slot's silence (80h unsigned, 00h signed) at
// `at`. The caller has tested the memory (SilenceFits). False when nothing
// was inserted.
bool InsertSilence(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t count, WindowViews& views);

}  // namespace tov
