/*
 * Carries out the Buffer menu's work on a SampleHeap. It copies marked ranges into the paste
 * buffer that lies behind both slots, removes a clipped range, inserts buffer bytes or silence
 * through MakeRoom, and writes the buffer over a sample in place. PastePart and InsertSilence rely
 * on their callers having run PasteFits or SilenceFits first. Those two tests add
 * ClipEndAfterGrowth, which works out the paragraph-aligned segments of slot 1 and the buffer as
 * if the slots had already grown.
 */
#include "buffer_ops.hpp"

#include <algorithm>

#include "editor/edit/mix_ops.hpp"

namespace tov {
namespace {

// Copy's reserve between the buffer's end and MemoryTop; Paste's too.
constexpr std::int64_t kClipReserveBytes = 16;
// Paste asks for room for four times the buffer.
constexpr std::int64_t kPasteRoomFactor = 4;

// NextParagraph in 64 bits, for the tests against MemoryTop.
std::int64_t NextParagraphWide(std::int64_t segment, std::int64_t length) {
  // A negative length counts as 0, and even 0 bytes still advance one paragraph. Example: segment
  // 100 with length 40 gives 100 + 2 + 1 = 103.
  return segment + (std::max<std::int64_t>(length, 0) >> 4) + 1;
}

bool ClipEndsInside(const SampleHeap& heap, std::uint32_t upper_growth, std::uint32_t lower_growth) {
  return ClipEndAfterGrowth(heap, upper_growth, lower_growth) <= heap.top();
}

}  // namespace

ByteRange InsideSample(const SampleSlot& slot, ByteRange range) {
  const std::uint32_t start = slot.DataStart();
  // A negative slot length counts as 0, so end equals start and every range clips to nothing.
  const std::uint32_t end = start + static_cast<std::uint32_t>(std::max(slot.length, 0));
  // A range starting before the sample is moved to its start, and its length is then cut to what
  // lies before the end. Example: start 1000, length 100, range {1050, 200} gives {1050, 50}.
  const std::uint32_t first = std::clamp(range.first, start, end);
  return ByteRange{first, std::min(range.length, end - first)};
}

std::int64_t ClipEndAfterGrowth(const SampleHeap& heap, std::uint32_t upper_growth, std::uint32_t lower_growth) {
  const SampleSlot& upper = heap.slot(0);
  const SampleSlot& lower = heap.slot(1);
  // Slot 1's new segment is the paragraph after the grown upper sample, in 64 bits so that a
  // growth past 16 bits cannot wrap.
  const std::int64_t lower_segment = NextParagraphWide(upper.segment, std::int64_t{upper.length} + upper_growth);
  const std::int64_t clip_segment = NextParagraphWide(lower_segment, std::int64_t{lower.length} + lower_growth);
  // The buffer's end is its segment times 16 plus its length.
  return clip_segment * 16 + std::max(heap.clip().length, 0);
}

bool ClipFits(const SampleHeap& heap, std::uint32_t count) {
  // The sum is taken in 64 bits, so a large count cannot wrap past MemoryTop.
  return std::int64_t{heap.clip_start()} + count + kClipReserveBytes <= heap.top();
}

bool CopyToClip(SampleHeap& heap, ByteRange first, ByteRange second, bool from_both_windows) {
  // A second range given for one window is dropped, so only `first` lands in the buffer.
  if (!from_both_windows) second = ByteRange{};
  const std::uint32_t start = heap.clip_start();
  // The test comes before any byte is written, so a refusal leaves the buffer and its record as
  // they were.
  if (!ClipFits(heap, first.length + second.length)) return false;
  ClipBuffer& clip = heap.clip();
  heap.FarCopyForward(first.first, start, first.length);
  clip.length = static_cast<std::int32_t>(first.length);
  clip.upper_length = 0;
  if (from_both_windows) {
    // upper_length marks where the lower window's bytes begin inside the buffer.
    clip.upper_length = static_cast<std::int32_t>(first.length);
    heap.FarCopyForward(second.first, start + first.length, second.length);
    clip.length = static_cast<std::int32_t>(first.length + second.length);
  }
  return true;
}

bool DeleteRange(SampleHeap& heap, int w, ByteRange range, WindowViews& views) {
  const ByteRange inside = InsideSample(heap.slot(w), range);
  const bool view_changed = heap.Erase(w, inside.first, inside.length, views);
  // The loop points are pulled in only after Erase has shortened the length.
  KeepLoopInside(heap.slot(w));
  return view_changed;
}

void KeepLoopInside(SampleSlot& slot) {
  const std::int64_t length = std::max(slot.length, 0);
  bool pulled_back = false;
  if (slot.loop_end > length) {
    slot.loop_end = static_cast<std::uint16_t>(length);
    pulled_back = true;
  }
  // The `loop_begin > 0` check leaves a begin of 0 untouched on an empty sample.
  if (slot.loop_begin >= length && slot.loop_begin > 0) {
    slot.loop_begin = static_cast<std::uint16_t>(length > 0 ? length - 1 : 0);
    pulled_back = true;
  }
  // This runs only after a point was pulled back, so an unchanged pair is not altered. Example:
  // length 100, end 150, begin 120 gives end 100, begin 99.
  if (pulled_back && slot.loop_begin >= slot.loop_end && slot.loop_end > 0) {
    slot.loop_begin = static_cast<std::uint16_t>(slot.loop_end - 1);
  }
}

bool PasteFits(const SampleHeap& heap, std::uint32_t upper_part, std::uint32_t lower_part) {
  const std::int64_t length = std::max(heap.clip().length, 0);
  if (std::int64_t{heap.clip_start()} + kPasteRoomFactor * length + kClipReserveBytes > heap.top()) return false;
  return ClipEndsInside(heap, upper_part, lower_part);
}

bool PastePart(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t clip_offset, std::uint32_t count,
               WindowViews& views) {
  // A count of 0 never calls MakeRoom, so nothing moves.
  if (count == 0 || !heap.MakeRoom(w, at, count, views)) return false;
  // clip_start is read after MakeRoom because the blocks behind the slot, the buffer among them,
  // have moved up.
  heap.FarCopyForward(heap.clip_start() + clip_offset, at, count);
  return true;
}

bool OverPart(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t clip_offset, std::uint32_t count) {
  const SampleSlot& slot = heap.slot(w);
  const std::int64_t end = std::int64_t{slot.DataStart()} + std::max(slot.length, 0);
  // The end is computed in 64 bits, so `end - at` cannot wrap when `at` lies past the sample.
  if (at < slot.DataStart() || end - at < count) return false;
  heap.FarCopyForward(heap.clip_start() + clip_offset, at, count);
  return true;
}

bool SilenceFits(const SampleHeap& heap, std::uint32_t upper_part, std::uint32_t lower_part) {
  if (std::int64_t{upper_part} + lower_part > heap.FreeBytes()) return false;
  return ClipEndsInside(heap, upper_part, lower_part);
}

bool InsertSilence(SampleHeap& heap, int w, std::uint32_t at, std::uint32_t count, WindowViews& views) {
  if (count == 0 || !heap.MakeRoom(w, at, count, views)) return false;
  heap.FarFill(at, count, SilenceByte(heap.slot(w).SignValue()));
  return true;
}

}  // namespace tov
