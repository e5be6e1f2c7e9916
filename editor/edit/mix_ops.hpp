#pragma once
// The byte work behind the Mix menu's Back, Zero, Two2one, One2two and sWap:
// reversing and silencing a range, mixing two samples at half level each,
// and copying or exchanging whole samples in sample memory.
#include <cstdint>
#include <span>

#include "editor/core/sample_heap.hpp"

namespace tov {

// The silence byte of a sample with sign value `sign_value` (80h for a
// signed sample, 00h otherwise): 00h signed, 80h unsigned.
constexpr std::uint8_t SilenceByte(std::uint8_t sign_value) { return static_cast<std::uint8_t>(sign_value ^ 0x80); }

// Reverses the bytes in place; the middle byte of an odd count stays.
void ReverseBytes(std::span<std::uint8_t> bytes);

// Writes the silence byte of a sample with `sign_value` over every byte.
void SilenceBytes(std::span<std::uint8_t> bytes, std::uint8_t sign_value);

// Mixes `source` into `destination` at half level each, one byte for one:
// r = (u_dst >> 1) + (u_src >> 1) on the unsigned forms (u = b XOR sign
// value), stored as r XOR the destination's sign value. Bytes of the
// destination beyond the source's end are mixed with silence: (u_dst >> 1)
// + 40h. Source bytes beyond the destination's end are ignored. The two
// must not overlap (they are two different samples).
void MixHalves(std::span<std::uint8_t> destination, std::uint8_t destination_sign,
               std::span<const std::uint8_t> source, std::uint8_t source_sign);

// Two2one: mixes the shorter sample into the longer one (slot 0 when their
// lengths are equal). Returns the slot that changed.
int MixShorterIntoLonger(SampleHeap& heap);
// The slot MixShorterIntoLonger writes: the longer one (the upper one when
// they are equal).
int MixDestination(const SampleHeap& heap);

// One2two: the lower slot becomes a copy of the upper sample (length, rate,
// flags and bytes; its name and loop points stay), the paste buffer is
// emptied (it lies in the way) and placed behind the new lower sample, and
// both views show their whole samples at the upper sample's whole-sample
// zoom. Refused (false, nothing changed) when the lower sample's first byte
// + the upper sample's length would pass MemoryTop - 32.
bool CopyUpperToLower(SampleHeap& heap, WindowViews& views);

// sWap: exchanges the two samples (bytes, length, rate, flags, name and loop
// points). The paste buffer's memory is the scratch space: the buffer is
// emptied, and its start stays where it is, which is NextParagraph of the
// lower sample before and after. Both views show their whole samples and
// both zoom histories are emptied. Refused (false, nothing changed) when the
// buffer's start + the upper sample's length + 32 would pass MemoryTop.
bool SwapSlots(SampleHeap& heap, WindowViews& views);

}  // namespace tov
