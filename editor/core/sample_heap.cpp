/*
 * Keeps the two sample slots and the paste buffer packed in the heap and moves bytes between them.
 * Ram clips every access to the heap, and the copy and fill helpers build on it. Growth goes
 * through RoomFor and MakeRoom, which move the blocks above a slot up before opening the gap.
 * Shrinking goes through CloseUp, which fits the slot's view and then moves those blocks down.
 * Erase and Resize are built on these two.
 */
#include "sample_heap.hpp"

#include <algorithm>
#include <cstring>

#include "pc/memory.hpp"

namespace tov {
namespace {

constexpr std::uint32_t kParagraphBytes = 16;
// Free memory keeps this many bytes in reserve, and counts the paste buffer
// only in whole paragraphs of a 20-bit length.
constexpr std::uint32_t kReserveBytes = 16;
constexpr std::uint32_t kBufferLengthMask = 0x000FFFF0;

std::uint32_t EndOf(const SampleSlot& slot) { return slot.DataStart() + static_cast<std::uint32_t>(slot.length); }

// NextParagraph without the 16-bit wrap, for the tests against MemoryTop.
std::uint32_t NextParagraphWide(std::uint32_t segment, std::int64_t length) {
  // The sum stays 32-bit, so a segment past FFFFh is not wrapped to a low address; it simply fails
  // the test against top_.
  return segment + (static_cast<std::uint32_t>(length) >> 4) + 1;
}

}  // namespace

SampleHeap::SampleHeap(pc::Memory& memory, std::uint32_t origin, std::uint32_t top)
    : memory_(memory), origin_(origin), top_(top) {
  // Until PlaceEmptyClipBuffer runs, the paste buffer points at the heap origin.
  clip_.start = pc::NormalisedPointer(origin_);
}

std::int64_t SampleHeap::FreeBytes() const {
  // Example: top A0000h, buffer at 20000h, length 12345h: 80000h - 12340h - 10h = 6DCB0h free.
  const std::uint32_t buffered = static_cast<std::uint32_t>(clip_.length) & kBufferLengthMask;
  return std::int64_t{top_} - clip_start() - buffered - kReserveBytes;
}

std::span<std::uint8_t> SampleHeap::Ram(std::uint32_t linear, std::uint32_t length_bytes) {
  // Addresses outside origin..top give an empty span. A range running past top_ is cut at top_, so
  // copies and fills built on Ram only touch what lies below top_.
  if (linear < origin_ || linear >= top_) return {};
  return memory_.Ram(linear, std::min(length_bytes, top_ - linear));
}

std::span<std::uint8_t> SampleHeap::Range(std::uint32_t linear, std::uint32_t length_bytes) {
  return Ram(linear, length_bytes);
}

std::span<std::uint8_t> SampleHeap::Bytes(int slot_index) {
  const SampleSlot& s = slot(slot_index);
  if (s.length <= 0) return {};
  return Ram(s.DataStart(), static_cast<std::uint32_t>(s.length));
}

std::span<std::uint8_t> SampleHeap::ClipBytes() {
  if (clip_.length <= 0) return {};
  return Ram(clip_start(), static_cast<std::uint32_t>(clip_.length));
}

void SampleHeap::PlaceEmptyClipBuffer() {
  clip_.start = pc::FarPtr{NextParagraph(slot(1)), 0};
  clip_.length = 0;
  clip_.upper_length = 0;
}

void SampleHeap::FarCopyForward(std::uint32_t source, std::uint32_t destination, std::uint32_t count) {
  const std::span<std::uint8_t> from = Ram(source, count);
  const std::span<std::uint8_t> to = Ram(destination, count);
  // The shorter of the two clipped spans decides how many bytes are copied.
  const std::size_t n = std::min(from.size(), to.size());
  if (n != 0) std::memmove(to.data(), from.data(), n);
}

void SampleHeap::FarCopyBackward(std::uint32_t source, std::uint32_t destination, std::uint32_t count) {
  // memmove copies overlapping ranges as a descending copy would.
  FarCopyForward(source, destination, count);
}

void SampleHeap::FarFill(std::uint32_t destination, std::uint32_t count, std::uint8_t value) {
  const std::span<std::uint8_t> to = Ram(destination, count);
  std::fill(to.begin(), to.end(), value);
}

bool SampleHeap::RoomFor(int w, std::uint32_t count) const {
  const std::int64_t grown = std::int64_t{slot(w).length} + count;
  // A growth that would exceed the int32_t length is refused.
  if (grown > INT32_MAX) return false;
  std::uint32_t clip_segment = 0;
  // For slot 0, both slot 1 and the buffer move up; for slot 1, only the buffer moves. A negative
  // buffer length counts as zero.
  if ((w & 1) == 0) {
    const std::uint32_t lower = NextParagraphWide(slot(0).segment, grown);
    clip_segment = NextParagraphWide(lower, slot(1).length);
  } else {
    clip_segment = NextParagraphWide(slot(1).segment, grown);
  }
  const std::int64_t clip_end = std::int64_t{clip_segment} * kParagraphBytes + std::max(clip_.length, 0);
  return clip_end <= top_;
}

void SampleHeap::MoveClipBuffer(std::uint16_t segment) {
  const std::uint32_t destination = std::uint32_t{segment} * kParagraphBytes;
  if (clip_.length > 0) FarCopyForward(clip_start(), destination, static_cast<std::uint32_t>(clip_.length));
  clip_.start = pc::FarPtr{segment, 0};
}

void SampleHeap::MoveLowerSlot(std::uint16_t segment, WindowViews& views) {
  SampleSlot& lower = slot(1);
  const std::uint32_t old_start = lower.DataStart();
  const std::uint32_t new_start = std::uint32_t{segment} * kParagraphBytes;
  if (lower.length > 0) FarCopyForward(old_start, new_start, static_cast<std::uint32_t>(lower.length));
  lower.segment = segment;
  views[1].view_start = views[1].view_start - old_start + new_start;
}

bool SampleHeap::MakeRoom(int w, std::uint32_t at, std::uint32_t count, WindowViews& views) {
  w &= 1;
  SampleSlot& grown = slot(w);
  if (!RoomFor(w, count) || at < grown.DataStart() || at > EndOf(grown)) return false;
  // A count of zero passes the checks but moves nothing.
  if (count == 0) return true;
  const auto new_length = static_cast<std::int32_t>(std::int64_t{grown.length} + count);
  if (w == 0) {
    const std::uint16_t lower = NextParagraph(grown.segment, new_length);
    // When moving up, the buffer goes first, so slot 1's new copy cannot overwrite the buffer
    // before it has moved.
    MoveClipBuffer(NextParagraph(lower, slot(1).length));  // the highest block first
    MoveLowerSlot(lower, views);
  } else {
    MoveClipBuffer(NextParagraph(grown.segment, new_length));
  }
  // This runs after the blocks above have moved, because the tail's new place covers where they
  // were. EndOf still uses the old length here. When at is the sample's end, nothing is copied.
  FarCopyBackward(at, at + count, EndOf(grown) - at);
  grown.length = new_length;
  return true;
}

bool SampleHeap::CloseUp(int w, WindowViews& views) {
  w &= 1;
  const SampleSlot& shrunk = slot(w);
  WindowView& view = views[static_cast<std::size_t>(w)];
  bool view_changed = false;
  const std::int64_t end = EndOf(shrunk);
  // Example: a 10000-byte sample viewed from byte 6000 at zoom 10 would reach byte 12400. fitting
  // is (10000 - 6000) / 640 = 6, so the zoom becomes 6.
  if (std::int64_t{view.view_start} + std::int64_t{640} * view.zoom > end) {
    // The zoom that fits between the view's start and the sample's end; when
    // none does (or the view starts past the end) the whole sample is shown.
    const std::int64_t fitting = (end - view.view_start) / 640;
    if (fitting <= 0) {
      view.view_start = shrunk.DataStart();
      view.zoom = static_cast<std::uint16_t>(static_cast<std::uint32_t>(shrunk.length) / 640);
    } else {
      view.zoom = static_cast<std::uint16_t>(fitting);
    }
    view_changed = true;
  }
  // When moving down, the lowest block goes first, so each block's new place has already been
  // vacated.
  if (w == 0) MoveLowerSlot(NextParagraph(slot(0)), views);
  MoveClipBuffer(NextParagraph(slot(1)));
  return view_changed;
}

bool SampleHeap::Erase(int w, std::uint32_t at, std::uint32_t count, WindowViews& views) {
  SampleSlot& s = slot(w);
  const std::uint32_t start = s.DataStart();
  const std::uint32_t end = EndOf(s);
  // Example: for a 100-byte sample, a start 80 bytes in with a count of 50 removes only bytes 80
  // to 99, so count becomes 20.
  at = std::clamp(at, start, end);
  count = std::min(count, end - at);
  FarCopyForward(at + count, at, end - at - count);
  s.length -= static_cast<std::int32_t>(count);
  return CloseUp(w, views);
}

bool SampleHeap::Resize(int w, std::int32_t new_length, WindowViews& views) {
  SampleSlot& s = slot(w);
  // Equal lengths reach MakeRoom with a count of 0 and return true. A shrink always returns true
  // and drops CloseUp's answer about the view.
  if (new_length < 0) new_length = 0;
  if (new_length >= s.length) {
    return MakeRoom(w, EndOf(s), static_cast<std::uint32_t>(new_length - s.length), views);
  }
  s.length = new_length;
  CloseUp(w, views);
  return true;
}

}  // namespace tov
