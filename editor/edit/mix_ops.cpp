#include "mix_ops.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>


namespace tov {
namespace {

// Margins that One2two and sWap keep below MemoryTop.
constexpr std::int64_t kCopyMarginBytes = 32;

constexpr std::ptrdiff_t kWordBytes = 8;
constexpr std::size_t kBlockBytes = 256;

std::uint64_t LoadWord(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void StoreWord(std::uint8_t* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

// The word's eight bytes in the opposite order.
constexpr std::uint64_t ReversedWord(std::uint64_t x) {
  x = ((x & 0x00FF00FF00FF00FFull) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFull);
  x = ((x & 0x0000FFFF0000FFFFull) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFull);
  return (x << 32) | (x >> 32);
}

// One block: destination byte = mix(destination byte, source byte). The
// two never overlap, which __restrict tells the compiler, so that with the
// fixed length it turns the loop into vector code.
template <typename Mix>
void MixBlock(std::uint8_t* __restrict destination, const std::uint8_t* __restrict source, Mix mix) {
  for (std::size_t k = 0; k < kBlockBytes; ++k) destination[k] = mix(destination[k], source[k]);
}

// One block: byte = change(byte).
template <typename Change>
void ChangeBlock(std::uint8_t* bytes, Change change) {
  for (std::size_t k = 0; k < kBlockBytes; ++k) bytes[k] = change(bytes[k]);
}

void ShowWholeSampleWithoutHistory(WindowView& view, const SampleSlot& slot) {
  ResetWindowView(view, slot);
  view.history_count = 0;
}

}  // namespace

void ReverseBytes(std::span<std::uint8_t> bytes) {
  // Eight bytes from each end at a time, each word's bytes reversed (the
  // compilers turn ReversedWord into one byte-swap instruction); the middle
  // bytes that are left go one by one.
  std::uint8_t* low = bytes.data();
  std::uint8_t* high = bytes.data() + bytes.size();
  while (high - low >= 2 * kWordBytes) {
    high -= kWordBytes;
    const std::uint64_t from_low = LoadWord(low);
    StoreWord(low, ReversedWord(LoadWord(high)));
    StoreWord(high, ReversedWord(from_low));
    low += kWordBytes;
  }
  std::reverse(low, high);
}

void SilenceBytes(std::span<std::uint8_t> bytes, std::uint8_t sign_value) {
  std::fill(bytes.begin(), bytes.end(), SilenceByte(sign_value));
}

void MixHalves(std::span<std::uint8_t> destination, std::uint8_t destination_sign,
               std::span<const std::uint8_t> source, std::uint8_t source_sign) {
  const std::size_t mixed = std::min(source.size(), destination.size());
  const auto mix = [=](std::uint8_t to_byte, std::uint8_t from_byte) {
    return static_cast<std::uint8_t>((((to_byte ^ destination_sign) >> 1) + ((from_byte ^ source_sign) >> 1)) ^
                                     destination_sign);
  };
  const auto with_silence = [=](std::uint8_t to_byte) {
    return static_cast<std::uint8_t>((((to_byte ^ destination_sign) >> 1) + 0x40) ^ destination_sign);
  };
  std::uint8_t* d = destination.data();
  const std::uint8_t* s = source.data();
  // Whole blocks of a fixed length, on samples that never overlap, let the
  // compiler turn the byte loops into vector code; the bytes after the last
  // whole block go one by one.
  std::size_t i = 0;
  for (; i + kBlockBytes <= mixed; i += kBlockBytes) MixBlock(d + i, s + i, mix);
  for (; i < mixed; ++i) d[i] = mix(d[i], s[i]);
  for (; i + kBlockBytes <= destination.size(); i += kBlockBytes) ChangeBlock(d + i, with_silence);
  for (; i < destination.size(); ++i) d[i] = with_silence(d[i]);
}

int MixDestination(const SampleHeap& heap) { return heap.slot(0).length < heap.slot(1).length ? 1 : 0; }

int MixShorterIntoLonger(SampleHeap& heap) {
  const int destination = MixDestination(heap);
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
