#include "mix_ops.hpp"

#include <algorithm>
#include <utility>


namespace tov {
namespace {

// Margins that One2two and sWap keep below MemoryTop.
constexpr std::int64_t kCopyMarginBytes = 32;

void ShowWholeSampleWithoutHistory(WindowView& view, const SampleSlot& slot) {
  ResetWindowView(view, slot);
  view.history_count = 0;
}

}  // namespace

void ReverseBytes(std::span<std::uint8_t> bytes) { std::reverse(bytes.begin(), bytes.end()); }

void SilenceBytes(std::span<std::uint8_t> bytes, std::uint8_t sign_value) {
  std::fill(bytes.begin(), bytes.end(), SilenceByte(sign_value));
}

void MixHalves(std::span<std::uint8_t> destination, std::uint8_t destination_sign,
               std::span<const std::uint8_t> source, std::uint8_t source_sign) {
  const std::size_t mixed = std::min(source.size(), destination.size());
  std::uint8_t* d = destination.data();
  const std::uint8_t* s = source.data();
  // Plain loops over bytes, which the compiler turns into vector code.
  for (std::size_t i = 0; i < mixed; ++i) {
    const auto u_dst = static_cast<std::uint8_t>(d[i] ^ destination_sign);
    const auto u_src = static_cast<std::uint8_t>(s[i] ^ source_sign);
    d[i] = static_cast<std::uint8_t>(((u_dst >> 1) + (u_src >> 1)) ^ destination_sign);
  }
  for (std::size_t i = mixed; i < destination.size(); ++i) {
    const auto u_dst = static_cast<std::uint8_t>(d[i] ^ destination_sign);
    d[i] = static_cast<std::uint8_t>(((u_dst >> 1) + 0x40) ^ destination_sign);
  }
}

int MixShorterIntoLonger(SampleHeap& heap) {
  const int destination = heap.slot(0).length < heap.slot(1).length ? 1 : 0;
  const int source = 1 - destination;
  MixHalves(heap.Bytes(destination), heap.slot(destination).SignValue(), heap.Bytes(source),
            heap.slot(source).SignValue());
  return destination;
}

bool CopyUpperToLower(SampleHeap& heap, WindowViews& views) {
  SampleSlot& upper = heap.slot(0);
  SampleSlot& lower = heap.slot(1);
  const std::int64_t upper_length = std::max(upper.length, 0);
  if (std::int64_t{lower.DataStart()} + upper_length > std::int64_t{heap.top()} - kCopyMarginBytes) return false;
  heap.clip().length = 0;
  lower.length = upper.length;
  lower.rate = upper.rate;
  lower.flags = upper.flags;
  heap.FarCopyForward(upper.DataStart(), lower.DataStart(), static_cast<std::uint32_t>(upper_length));
  for (int w = 0; w < 2; ++w) {
    WindowView& view = views[static_cast<std::size_t>(w)];
    ResetWindowView(view, heap.slot(w));  // both now hold the upper sample's length
  }
  heap.clip().start = pc::FarPtr{NextParagraph(lower), 0};
  return true;
}

bool SwapSlots(SampleHeap& heap, WindowViews& views) {
  SampleSlot& upper = heap.slot(0);
  SampleSlot& lower = heap.slot(1);
  const auto upper_length = static_cast<std::uint32_t>(std::max(upper.length, 0));
  const auto lower_length = static_cast<std::uint32_t>(std::max(lower.length, 0));
  const std::uint32_t scratch = heap.clip_start();
  if (std::int64_t{scratch} + upper_length + kCopyMarginBytes > heap.top()) return false;
  heap.clip().length = 0;
  heap.FarCopyForward(upper.DataStart(), scratch, upper_length);
  heap.FarCopyForward(lower.DataStart(), upper.DataStart(), lower_length);
  const std::uint16_t new_lower_segment = NextParagraph(upper.segment, lower.length);
  heap.FarCopyForward(scratch, std::uint32_t{new_lower_segment} * 16, upper_length);

  std::swap(upper.length, lower.length);
  std::swap(upper.rate, lower.rate);
  std::swap(upper.flags, lower.flags);
  std::swap(upper.name, lower.name);
  std::swap(upper.loop_begin, lower.loop_begin);
  std::swap(upper.loop_end, lower.loop_end);
  lower.segment = new_lower_segment;
  ShowWholeSampleWithoutHistory(views[0], upper);
  ShowWholeSampleWithoutHistory(views[1], lower);
  return true;
}

}  // namespace tov
