/*
 * Applies Mix > Echo to one slot of a SampleHeap. EchoHasRoom predicts whether the paste buffer
 * still ends at or below the heap's top once the affected slots grow. EchoSlot checks the request
 * against the slot's own length, opens the room at the sample's end with MakeRoom, and hands the
 * grown bytes to MixSingleEcho or AppendEchoRepeats.
 */
#include "echo_slot.hpp"

#include <algorithm>
#include <array>

namespace tov {
namespace {

constexpr std::uint32_t kParagraphBytes = 16;

// NextParagraph without the 16-bit wrap, for lengths that may not fit yet.
std::uint64_t ParagraphAfter(std::uint64_t segment, std::uint64_t length_bytes) {
  return segment + (length_bytes >> 4) + 1;
}

std::uint64_t LengthOf(const SampleSlot& slot) { return static_cast<std::uint64_t>(std::max(slot.length, 0)); }

bool RequestSuitsSlot(const EchoRequest& request, std::uint32_t length_bytes) {
  // The path is recomputed from this slot's length, so a request chosen on the other slot is
  // refused when this one would take the other path.
  if (EchoPathFor(request.delay_bytes, static_cast<std::int32_t>(length_bytes)) != request.path) return false;
  if (request.path == EchoPath::SingleEcho) return request.delay_bytes != 0;
  return request.repeat_count != 0 &&
         EchoRepeatVolumesValid(request.first_volume, request.volume_step, request.repeat_count);
}

}  // namespace

bool EchoHasRoom(const SampleHeap& heap, int w, const EchoRequest& request, bool both_windows) {
  const std::uint64_t growth = EchoGrowthBytes(request.path, request.delay_bytes, request.repeat_count);
  std::array<std::uint64_t, 2> grows{};
  // `w & 1` keeps the index at 0 or 1.
  grows[static_cast<std::size_t>(w & 1)] = growth;
  if (both_windows) grows = {growth, growth};
  const SampleSlot& upper = heap.slot(0);
  const SampleSlot& lower = heap.slot(1);
  // A length past INT32_MAX could not be stored in the slot's signed length, so it is refused.
  if (LengthOf(upper) + grows[0] > INT32_MAX || LengthOf(lower) + grows[1] > INT32_MAX) return false;
  // If slot 0 does not grow, slot 1 stays where it is.
  const std::uint64_t lower_segment =
      grows[0] == 0 ? lower.segment : ParagraphAfter(upper.segment, LengthOf(upper) + grows[0]);
  const std::uint64_t clip_segment = ParagraphAfter(lower_segment, LengthOf(lower) + grows[1]);
  const auto clip_length = static_cast<std::uint64_t>(std::max(heap.clip().length, 0));
  // Example: clip segment 2000h gives 20000h plus the buffer's length, and that must not exceed
  // top.
  return clip_segment * kParagraphBytes + clip_length <= heap.top();
}

bool EchoSlot(SampleHeap& heap, int w, const EchoRequest& request, WindowViews& views) {
  SampleSlot& slot = heap.slot(w);
  const auto old_length = static_cast<std::uint32_t>(LengthOf(slot));
  if (!RequestSuitsSlot(request, old_length)) return false;
  const std::uint32_t growth = EchoGrowthBytes(request.path, request.delay_bytes, request.repeat_count);
  if (!heap.MakeRoom(w, slot.DataStart() + old_length, growth, views)) return false;
  // The span is taken after MakeRoom, because both echo functions expect the sample together with
  // its new room.
  const std::span<std::uint8_t> grown = heap.Bytes(w);
  if (request.path == EchoPath::SingleEcho) {
    return MixSingleEcho(grown, request.delay_bytes, VolumeTableFor(request.echo_volume), slot.SignValue());
  }
  return AppendEchoRepeats(grown, old_length, request.delay_bytes, request.repeat_count, request.first_volume,
                           request.volume_step, slot.SignValue());
}

}  // namespace tov
