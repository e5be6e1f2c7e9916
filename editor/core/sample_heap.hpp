#pragma once
// Sample memory: the program's heap from its origin to MemoryTop, and the
// blocks laid out in it from low to high addresses:
//
//   driver copy   2560 bytes at the heap origin (the Sound Blaster module)
//   slot 0        the upper window's sample, 160 paragraphs above the origin
//   slot 1        the lower window's sample, at NextParagraph(slot 0)
//   paste buffer  at NextParagraph(slot 1)
//   free memory   up to MemoryTop
//
// Every block starts at offset 0 of a paragraph, and NextParagraph leaves at
// least one spare byte behind each block. SampleHeap is the one owner of this
// layout: the operations that change a length (MakeRoom, CloseUp and what is
// built on them) move the blocks above the change and keep the windows'
// views on their samples. Bytes move in large blocks (memmove), never byte
// by byte through far pointers.
//
// The heap works on pc::Memory alone, so it can be tested without a whole PC.
// Addresses are 32-bit linear addresses; far pointers are formed from them
// only where the PC's services need one (playback, the driver module, DOS
// reads).
#include <array>
#include <cstdint>
#include <span>

#include "editor/core/model.hpp"

namespace pc {
class Memory;
}

namespace tov {

// The windows' views, which follow their samples when the blocks move.
using WindowViews = std::array<WindowView, 2>;

class SampleHeap {
 public:
  // A heap from `origin` (paragraph-aligned) to `top` (linear addresses).
  explicit SampleHeap(pc::Memory& memory, std::uint32_t origin = kHeapOrigin, std::uint32_t top = kMemoryTop);

  std::uint32_t origin() const { return origin_; }
  std::uint32_t top() const { return top_; }
  // Paragraph of the driver copy (the heap origin) and of slot 0 behind it.
  std::uint16_t driver_segment() const { return static_cast<std::uint16_t>(origin_ >> 4); }
  std::uint16_t first_sample_segment() const {
    return static_cast<std::uint16_t>(driver_segment() + kDriverParagraphs);
  }

  SampleSlot& slot(int index) { return slots_[static_cast<std::size_t>(index & 1)]; }
  const SampleSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index & 1)]; }
  std::array<SampleSlot, 2>& slots() { return slots_; }
  const std::array<SampleSlot, 2>& slots() const { return slots_; }
  ClipBuffer& clip() { return clip_; }
  const ClipBuffer& clip() const { return clip_; }

  // Linear address of the paste buffer's first byte.
  std::uint32_t clip_start() const { return pc::LinearAddress(clip_.start); }
  // Free memory as info field 4 shows it: MemoryTop - start of the paste
  // buffer - (its length AND 000FFFF0h) - 16. Negative when the buffer runs
  // into the reserve.
  std::int64_t FreeBytes() const;

  // The bytes of a slot, of the paste buffer, and of any range of the heap
  // (clipped to the heap; a negative length gives none).
  std::span<std::uint8_t> Bytes(int slot_index);
  std::span<std::uint8_t> ClipBytes();
  std::span<std::uint8_t> Range(std::uint32_t linear, std::uint32_t length_bytes);

  // Layout at start-up: the slot's paragraph, where the slot after it
  // begins, and the empty paste buffer behind slot 1.
  void PlaceEmptyClipBuffer();

  // The moves. Counts are 32-bit; the ranges must lie inside the heap.
  // FarCopyForward: ascending order, for a destination below the source or
  // ranges that do not overlap. FarCopyBackward: descending order, for a
  // destination above the source. (Both give memmove's result.)
  void FarCopyForward(std::uint32_t source, std::uint32_t destination, std::uint32_t count);
  void FarCopyBackward(std::uint32_t source, std::uint32_t destination, std::uint32_t count);
  void FarFill(std::uint32_t destination, std::uint32_t count, std::uint8_t value);

  // True when slot `w` could grow by `count` bytes with the blocks above it
  // moved and the paste buffer still ending at or below MemoryTop.
  bool RoomFor(int w, std::uint32_t count) const;

  // Slot `w` grows by `count` bytes at `at` (inside the sample or just past
  // its last byte): the paste buffer and, for slot 0, slot 1 move up (the
  // highest block first) to their new paragraphs, slot 1's view keeps its
  // distance from its sample's first byte, and the bytes from `at` to the end
  // of the sample move `count` bytes higher. The `count` bytes from `at` are
  // left for the caller to fill. View and zoom of `w` stay as they were.
  // Refuses (false, nothing changed) when the result would not fit below
  // MemoryTop, or `at` lies outside the sample; the commands test their own
  // margins first.
  bool MakeRoom(int w, std::uint32_t at, std::uint32_t count, WindowViews& views);

  // After slot `w`'s length was reduced: keeps its view inside the sample,
  // then moves slot 1 (for w = 0) and the paste buffer down to their
  // paragraphs; slot 1's view follows its sample. Returns true when the view
  // of `w` changed (zoom lowered, or reset to the whole sample), which the
  // caller shows in the info fields.
  bool CloseUp(int w, WindowViews& views);

  // Removes `count` bytes of slot `w` from `at` (clipped to the sample) and
  // closes up behind them. Returns CloseUp's answer.
  bool Erase(int w, std::uint32_t at, std::uint32_t count, WindowViews& views);

  // Makes slot `w` `new_length` bytes long: grows at its end (the new bytes
  // are left for the caller) or shrinks there and closes up. A growth that
  // does not fit is refused (false, nothing changed).
  bool Resize(int w, std::int32_t new_length, WindowViews& views);

 private:
  std::span<std::uint8_t> Ram(std::uint32_t linear, std::uint32_t length_bytes);
  // Moves slot 1 (and its view) to `segment`.
  void MoveLowerSlot(std::uint16_t segment, WindowViews& views);
  // Moves the paste buffer's bytes to `segment`:0 and sets its start there.
  void MoveClipBuffer(std::uint16_t segment);

  pc::Memory& memory_;
  std::uint32_t origin_;
  std::uint32_t top_;
  std::array<SampleSlot, 2> slots_{};
  ClipBuffer clip_{};
};

}  // namespace tov
