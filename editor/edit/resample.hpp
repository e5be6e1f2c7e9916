#pragma once
// Resample: the arithmetic behind Mix > Resample, which changes a sample's
// volume, its storage type (unsigned "RAW" or signed "IFF" bytes) and its
// rate. A lower rate keeps fewer bytes, a higher one spreads the bytes over
// a longer block, so the sample keeps its duration. No filtering is done:
// every output byte is one of the input bytes.
//
// The command around these functions asks the questions, plans the rate
// change of each slot with PlanRateChange, checks a growth against the free
// memory (a refusal is one beep), opens the room at the end of the sample
// or closes up after it, and calls ApplyRateChange on the bytes; then
// ApplyVolumeTable (volume_table.hpp) does the volume and the type in one
// pass. Nothing here reads or changes the playback volume.
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/edit/volume_table.hpp"

namespace tov {

inline constexpr std::uint16_t kLowestDigirateHz = 100;
inline constexpr std::uint16_t kHighestDigirateHz = 65000;
inline constexpr std::uint8_t kUnityVolume = 100;

// --- The answers -----------------------------------------------------------

// "Change volume: ": the answer's value when it is 1..250, otherwise 100
// (an empty answer, 0 and values above 250 all mean unchanged).
std::uint8_t ResampleVolumeFromAnswer(std::string_view answer);

// The storage type question for a slot: "Convert to IFF (Y/N)? " with the
// default "N" for an unsigned slot, "Convert to RAW (Y/N)? " with the
// default "Y" for a signed one.
struct TypeQuestion {
  std::string_view prompt;
  std::string_view default_answer;
};
TypeQuestion TypeQuestionFor(bool slot_signed);

// The sign value (80h signed, 00h unsigned) the bytes are stored with after
// the command: an unsigned slot becomes signed only on "Y"; a signed slot
// stays signed only on "N". Anything else, including the empty answer of
// Esc, gives unsigned.
std::uint8_t SignValueAfterAnswer(bool slot_signed, std::string_view answer);

// "Change digirate to: ": true when the answer is not empty, differs from
// the active slot's rate and lies in 100..65000; `new_rate_hz` gets it.
bool DigirateAnswerAccepted(std::string_view answer, std::uint16_t current_rate_hz, std::uint16_t& new_rate_hz);

// --- One slot's rate change ------------------------------------------------

enum class RateChange : std::uint8_t {
  None,    // the rates are equal: nothing changes
  Lower,   // DecimateInPlace; the sample shrinks, close up behind it
  Raise,   // StretchInPlace after opening growth_bytes at the sample's end
  Refused  // a rate of 0: the slot keeps its bytes and rate (beep)
};

struct RatePlan {
  RateChange change = RateChange::None;
  std::uint32_t new_length_bytes = 0;  // the sample's length afterwards
  std::uint32_t growth_bytes = 0;      // Raise: bytes to open at the end (check against free memory)
  std::uint16_t step = 0;              // s: smaller rate / larger rate in units of 1/65536
};

// What resampling `length_bytes` bytes from `rate_hz` to `new_rate_hz`
// takes. Lower: s = round(65536 x R / r), new length floor(n x s / 65536).
// Raise: new length round(n x R / r), s = round(65536 x r / R). Exact
// integer arithmetic; halves round up. A new length beyond 32 bits (far
// beyond any memory) is held at FFFFFFFFh, so the memory check refuses it.
RatePlan PlanRateChange(std::uint32_t length_bytes, std::uint16_t rate_hz, std::uint16_t new_rate_hz);

// Carries out a Lower or Raise plan on the slot's bytes and returns the new
// length. `bytes` starts at the slot's first byte and holds at least
// max(old length, new length) bytes: for Raise, the room has been opened at
// the end already. For None and Refused nothing changes and the old length
// is returned.
std::uint32_t ApplyRateChange(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, const RatePlan& plan);

// --- The walks -------------------------------------------------------------

// Keeps fewer bytes: a write index d and a 16-bit accumulator a start at 0;
// for each k < bytes.size(): byte[d] = byte[k]; a += step; d += 1 when the
// addition carried. Output byte j holds the last k with
// floor(k x step / 65536) = j. Returns d = floor(n x step / 65536), the new
// length. The bytes from the new length on hold leftovers of the walk.
std::uint32_t DecimateInPlace(std::span<std::uint8_t> bytes, std::uint16_t step);

// Spreads the first `old_length_bytes` of `bytes` over all of `bytes`
// (bytes.size() = the new length, not smaller than the old): output byte
// n' - 1 - m is source byte n - 1 - floor(m x step / 65536), taken from the
// sample as it was before the call, and source byte 0 wherever that index
// would fall in front of the sample. The last byte lands on the last byte.
// Works in place without a second buffer.
void StretchInPlace(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, std::uint16_t step);

// The same two walks without vector instructions, used where the processor
// has no 64-byte permutes; the results are identical.
std::uint32_t DecimateInPlacePortable(std::span<std::uint8_t> bytes, std::uint16_t step);
void StretchInPlacePortable(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, std::uint16_t step);
// Whether DecimateInPlace and StretchInPlace use the vector walks here.
bool ResampleWalksAreVectorised();

// The source index StretchInPlace takes output byte `index` from.
std::uint32_t StretchSourceIndex(std::uint32_t index, std::uint32_t old_length_bytes, std::uint32_t new_length_bytes,
                                 std::uint16_t step);

}  // namespace tov
