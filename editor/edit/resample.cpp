#include "resample.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TOV_RESAMPLE_AVX512 1
#endif

namespace tov {
namespace {

constexpr std::uint8_t kMaxVolume = 250;
constexpr std::uint64_t kStepUnit = 65536;  // the step is a fraction in units of 1/65536

// round(numerator / denominator), halves upward, for denominator > 0.
std::uint64_t RoundedQuotient(std::uint64_t numerator, std::uint64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

// The value of a digits-only answer; false when it is empty or holds
// anything else.
bool ParseDigits(std::string_view answer, std::uint32_t& value) {
  if (answer.empty() || answer.size() > 9) return false;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  return error == std::errc{} && end == answer.data() + answer.size();
}

// floor(m x step / 65536): how far the stretch walk's source index has
// fallen behind after m output bytes.
std::uint64_t StretchLag(std::uint64_t m, std::uint16_t step) { return (m * step) >> 16; }

}  // namespace

std::uint8_t ResampleVolumeFromAnswer(std::string_view answer) {
  std::uint32_t volume = 0;
  if (!ParseDigits(answer, volume) || volume < 1 || volume > kMaxVolume) return kUnityVolume;
  return static_cast<std::uint8_t>(volume);
}

TypeQuestion TypeQuestionFor(bool slot_signed) {
  if (slot_signed) return {"Convert to RAW (Y/N)? ", "Y"};
  return {"Convert to IFF (Y/N)? ", "N"};
}

std::uint8_t SignValueAfterAnswer(bool slot_signed, std::string_view answer) {
  const bool result_signed = slot_signed ? answer == "N" : answer == "Y";
  return result_signed ? 0x80 : 0x00;
}

bool DigirateAnswerAccepted(std::string_view answer, std::uint16_t current_rate_hz, std::uint16_t& new_rate_hz) {
  std::uint32_t rate = 0;
  if (!ParseDigits(answer, rate) || rate == current_rate_hz || rate < kLowestDigirateHz || rate > kHighestDigirateHz) {
    return false;
  }
  new_rate_hz = static_cast<std::uint16_t>(rate);
  return true;
}

RatePlan PlanRateChange(std::uint32_t length_bytes, std::uint16_t rate_hz, std::uint16_t new_rate_hz) {
  RatePlan plan;
  plan.new_length_bytes = length_bytes;
  if (new_rate_hz == rate_hz) return plan;
  if (rate_hz == 0 || new_rate_hz == 0) {
    plan.change = RateChange::Refused;
    return plan;
  }
  const std::uint64_t n = length_bytes;
  if (new_rate_hz < rate_hz) {
    // Both rates fit 16 bits, so the rounded step stays below 65536.
    plan.change = RateChange::Lower;
    plan.step = static_cast<std::uint16_t>(RoundedQuotient(kStepUnit * new_rate_hz, rate_hz));
    plan.new_length_bytes = static_cast<std::uint32_t>((n * plan.step) >> 16);
  } else {
    plan.change = RateChange::Raise;
    plan.new_length_bytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(RoundedQuotient(n * new_rate_hz, rate_hz), UINT32_MAX));
    plan.growth_bytes = plan.new_length_bytes - length_bytes;
    plan.step = static_cast<std::uint16_t>(RoundedQuotient(kStepUnit * rate_hz, new_rate_hz));
  }
  return plan;
}

std::uint32_t ApplyRateChange(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, const RatePlan& plan) {
  switch (plan.change) {
    case RateChange::Lower:
      if (bytes.size() < old_length_bytes) break;
      return DecimateInPlace(bytes.first(old_length_bytes), plan.step);
    case RateChange::Raise:
      if (bytes.size() < plan.new_length_bytes || plan.new_length_bytes < old_length_bytes) break;
      StretchInPlace(bytes.first(plan.new_length_bytes), old_length_bytes, plan.step);
      return plan.new_length_bytes;
    case RateChange::None:
    case RateChange::Refused:
      break;
  }
  return old_length_bytes;
}

std::uint32_t StretchSourceIndex(std::uint32_t index, std::uint32_t old_length_bytes, std::uint32_t new_length_bytes,
                                 std::uint16_t step) {
  const std::uint64_t lag = StretchLag(std::uint64_t{new_length_bytes} - 1 - index, step);
  return lag >= old_length_bytes ? 0 : static_cast<std::uint32_t>(old_length_bytes - 1 - lag);
}

namespace {

// The decimation walk from source byte `k` on, with the write index and the
// accumulator as they stand there.
std::uint32_t DecimateFrom(std::uint8_t* data, std::size_t count, std::size_t k, std::uint32_t write,
                           std::uint32_t accumulator, std::uint16_t step) {
  for (; k < count; ++k) {
    data[write] = data[k];
    accumulator += step;
    write += accumulator >> 16;  // the carry out of the 16-bit accumulator
    accumulator &= 0xFFFF;
  }
  return write;
}

// One stretch: output j takes source byte old_length - 1 - lag(j), where
// lag(j) = floor((new_length - 1 - j) x step / 65536), or byte 0 when the
// lag reaches past the sample's first byte.
struct StretchWalk {
  std::uint8_t* data;
  std::uint32_t old_length;
  std::uint32_t new_length;
  std::uint16_t step;

  // (new_length - 1 - j) x step: the lag of output j, scaled by 65536.
  std::uint64_t ScaledLag(std::uint32_t j) const { return std::uint64_t{new_length - 1 - j} * step; }
  bool Clamped(std::uint64_t scaled_lag) const { return (scaled_lag >> 16) >= old_length; }
  std::uint32_t SourceFor(std::uint64_t scaled_lag) const {
    return Clamped(scaled_lag) ? 0 : static_cast<std::uint32_t>(old_length - 1 - (scaled_lag >> 16));
  }
  std::uint32_t SourceOf(std::uint32_t j) const { return SourceFor(ScaledLag(j)); }

  // Outputs first .. last - 1, from the bottom up.
  void Upwards(std::uint32_t first, std::uint32_t last) const {
    if (first >= last) return;
    std::uint64_t scaled_lag = ScaledLag(first);
    for (std::uint32_t j = first; j < last; ++j, scaled_lag -= step) data[j] = data[SourceFor(scaled_lag)];
  }
  // Outputs last - 1 down to first.
  void Downwards(std::uint32_t first, std::uint32_t last) const {
    if (first >= last) return;
    std::uint64_t scaled_lag = ScaledLag(last - 1);
    for (std::uint32_t j = last; j-- > first; scaled_lag += step) data[j] = data[SourceFor(scaled_lag)];
  }
};

// Output j takes src(j), and j - src(j) never falls as j rises (src rises by
// 0 or 1 per output, and where src is held at byte 0 it is below j). So the
// outputs with src(j) > j form a lower part, which only a step rounded down
// produces: there the source runs ahead of the output. The first output of
// the upper part, where src(j) <= j.
std::uint32_t StretchSplit(const StretchWalk& walk) {
  std::uint32_t low = 0;
  std::uint32_t high = walk.new_length;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (walk.SourceOf(mid) <= mid) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

#ifdef TOV_RESAMPLE_AVX512
constexpr auto kLanes16 = [] {
  std::array<std::uint16_t, 32> lanes{};
  for (std::size_t i = 0; i < lanes.size(); ++i) lanes[i] = static_cast<std::uint16_t>(i);
  return lanes;
}();
constexpr auto kLanes32 = [] {
  std::array<std::uint32_t, 64> lanes{};
  for (std::size_t i = 0; i < lanes.size(); ++i) lanes[i] = static_cast<std::uint32_t>(i);
  return lanes;
}();

bool ProcessorHasByteCompress() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
  return has;
}

// 64 source bytes at a time. Byte k is the last of its output step (the one
// the walk keeps) when the accumulator's addition at k carries, that is
// when (k x step mod 65536) >= 65536 - step; those bytes are packed
// together and stored at the write index. The write index never passes the
// block being read, so a whole 64-byte store only touches bytes already
// read; what it leaves past the kept bytes is overwritten later or lies
// beyond the new length.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2"))) std::uint32_t DecimateVector(std::uint8_t* data,
                                                                                                std::size_t count,
                                                                                                std::uint16_t step) {
  const __m512i lane_fraction =
      _mm512_mullo_epi16(_mm512_loadu_si512(kLanes16.data()), _mm512_set1_epi16(static_cast<short>(step)));
  const __m512i carries_from = _mm512_set1_epi16(static_cast<short>(0x10000 - step));
  const auto half_block_fraction = static_cast<std::uint16_t>(32u * step);
  std::uint16_t fraction = 0;  // k x step mod 65536 at the block's first byte
  std::uint32_t write = 0;
  std::size_t k = 0;
  for (; k + 64 <= count; k += 64) {
    const __m512i block = _mm512_loadu_si512(data + k);
    const __m512i low = _mm512_add_epi16(_mm512_set1_epi16(static_cast<short>(fraction)), lane_fraction);
    const __m512i high = _mm512_add_epi16(
        _mm512_set1_epi16(static_cast<short>(static_cast<std::uint16_t>(fraction + half_block_fraction))),
        lane_fraction);
    const __mmask64 keep = std::uint64_t{_mm512_cmpge_epu16_mask(low, carries_from)} |
                           (std::uint64_t{_mm512_cmpge_epu16_mask(high, carries_from)} << 32);
    _mm512_storeu_si512(data + write, _mm512_maskz_compress_epi8(keep, block));
    write += static_cast<std::uint32_t>(__builtin_popcountll(keep));
    fraction = static_cast<std::uint16_t>(fraction + 2 * half_block_fraction);
  }
  return DecimateFrom(data, count, k, write, fraction, step);
}

// Outputs j0 .. j0 + 63 from the 64 source bytes that start at src(j0).
// With A = ScaledLag(j0), output j0 + t lags t x step less, so it takes
// source byte src(j0) + rel(t), rel(t) = ceil((t x step - A mod 65536) /
// 65536) = (t x step + 65535 - A mod 65536) >> 16, at most 63. The caller
// makes sure the window lies inside the buffer and holds bytes not yet
// overwritten, and that src(j0) is not held at byte 0.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void StretchBlock(
    const StretchWalk& walk, std::uint32_t j0, const __m512i (&lane_step)[4]) {
  const std::uint64_t scaled_lag = walk.ScaledLag(j0);
  const __m512i offset = _mm512_set1_epi32(static_cast<int>(0xFFFF - (scaled_lag & 0xFFFF)));
  // The all-lanes mask forms: GCC 12 reports the unmasked forms' undefined
  // pass-through operand as uninitialised.
  constexpr __mmask16 kAll16 = 0xFFFF;
  __m128i part[4];
  for (int q = 0; q < 4; ++q) {
    part[q] =
        _mm512_maskz_cvtepi32_epi8(kAll16, _mm512_maskz_srli_epi32(kAll16, _mm512_add_epi32(lane_step[q], offset), 16));
  }
  __m512i index = _mm512_castsi128_si512(part[0]);
  index = _mm512_inserti32x4(index, part[1], 1);
  index = _mm512_inserti32x4(index, part[2], 2);
  index = _mm512_inserti32x4(index, part[3], 3);
  const __m512i window = _mm512_loadu_si512(walk.data + walk.SourceFor(scaled_lag));
  _mm512_storeu_si512(walk.data + j0, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, window));
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void StretchVector(const StretchWalk& walk,
                                                                          std::uint32_t split) {
  __m512i lane_step[4];
  for (int q = 0; q < 4; ++q) {
    lane_step[q] = _mm512_mullo_epi32(_mm512_loadu_si512(kLanes32.data() + 16 * q), _mm512_set1_epi32(walk.step));
  }
  // The lower part upwards: each block's window starts above the block
  // (src(j) > j there), so it holds bytes not yet written.
  std::uint32_t bottom = 0;
  while (bottom + 64 <= split && walk.SourceOf(bottom) + 64u <= walk.new_length) {
    StretchBlock(walk, bottom, lane_step);
    bottom += 64;
  }
  walk.Upwards(bottom, split);
  // The upper part downwards: each block's window starts at or below the
  // block's first output and ends inside the block, below everything
  // written so far. Once a block would reach in front of the sample the
  // rest is done byte by byte.
  std::uint32_t top = walk.new_length;
  while (top >= split + 64u && !walk.Clamped(walk.ScaledLag(top - 64))) {
    StretchBlock(walk, top - 64, lane_step);
    top -= 64;
  }
  walk.Downwards(split, top);
}
#endif

}  // namespace

std::uint32_t DecimateInPlacePortable(std::span<std::uint8_t> bytes, std::uint16_t step) {
  return DecimateFrom(bytes.data(), bytes.size(), 0, 0, 0, step);
}

std::uint32_t DecimateInPlace(std::span<std::uint8_t> bytes, std::uint16_t step) {
#ifdef TOV_RESAMPLE_AVX512
  if (ProcessorHasByteCompress() && step != 0) return DecimateVector(bytes.data(), bytes.size(), step);
#endif
  return DecimateInPlacePortable(bytes, step);
}

void StretchInPlacePortable(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, std::uint16_t step) {
  const auto new_length = static_cast<std::uint32_t>(bytes.size());
  if (old_length_bytes == 0 || new_length < old_length_bytes) return;
  const StretchWalk walk{bytes.data(), old_length_bytes, new_length, step};
  // The lower part first, upwards: there src(j) > j, so each read is above
  // everything written. Then the upper part downwards: there src(j) <= j,
  // and it reads nothing below the split.
  const std::uint32_t split = StretchSplit(walk);
  walk.Upwards(0, split);
  walk.Downwards(split, new_length);
}

void StretchInPlace(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, std::uint16_t step) {
#ifdef TOV_RESAMPLE_AVX512
  const auto new_length = static_cast<std::uint32_t>(bytes.size());
  if (ProcessorHasByteCompress() && old_length_bytes != 0 && new_length >= old_length_bytes) {
    const StretchWalk walk{bytes.data(), old_length_bytes, new_length, step};
    StretchVector(walk, StretchSplit(walk));
    return;
  }
#endif
  StretchInPlacePortable(bytes, old_length_bytes, step);
}

bool ResampleWalksAreVectorised() {
#ifdef TOV_RESAMPLE_AVX512
  return ProcessorHasByteCompress();
#else
  return false;
#endif
}

}  // namespace tov
