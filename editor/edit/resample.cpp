#include "resample.hpp"

#include <charconv>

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
    plan.new_length_bytes = static_cast<std::uint32_t>(RoundedQuotient(n * new_rate_hz, rate_hz));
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

std::uint32_t DecimateInPlace(std::span<std::uint8_t> bytes, std::uint16_t step) {
  std::uint8_t* data = bytes.data();
  std::uint32_t write = 0;
  std::uint32_t accumulator = 0;  // low 16 bits: the fraction; bit 16: the carry
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    data[write] = data[k];
    accumulator += step;
    write += accumulator >> 16;
    accumulator &= 0xFFFF;
  }
  return write;
}

std::uint32_t StretchSourceIndex(std::uint32_t index, std::uint32_t old_length_bytes, std::uint32_t new_length_bytes,
                                 std::uint16_t step) {
  const std::uint64_t lag = StretchLag(std::uint64_t{new_length_bytes} - 1 - index, step);
  return lag >= old_length_bytes ? 0 : static_cast<std::uint32_t>(old_length_bytes - 1 - lag);
}

void StretchInPlace(std::span<std::uint8_t> bytes, std::uint32_t old_length_bytes, std::uint16_t step) {
  const auto new_length = static_cast<std::uint32_t>(bytes.size());
  if (old_length_bytes == 0 || new_length < old_length_bytes) return;
  std::uint8_t* data = bytes.data();
  auto source_of = [&](std::uint32_t index) { return StretchSourceIndex(index, old_length_bytes, new_length, step); };

  // Output j takes source byte src(j), and j - src(j) never falls as j
  // rises. Where src(j) <= j (the upper part, from `split` on) a walk from
  // the top reads each byte before anything below it is written. Where
  // src(j) > j (a lower part that only a step rounded down produces: the
  // source runs ahead of the output there) a walk from the bottom does, and
  // it runs first, because the upper part reads nothing below `split`.
  std::uint32_t low = 0;
  std::uint32_t high = new_length;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (source_of(mid) <= mid) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  const std::uint32_t split = low;

  // m x step, the source's lag scaled by 65536, for output j = n' - 1 - m.
  const std::uint64_t last_source = old_length_bytes - 1;
  auto source_for_lag = [last_source](std::uint64_t scaled_lag) {
    const std::uint64_t lag = scaled_lag >> 16;
    return lag > last_source ? 0 : last_source - lag;
  };
  std::uint64_t scaled_lag = std::uint64_t{new_length - 1} * step;
  for (std::uint32_t j = 0; j < split; ++j, scaled_lag -= step) data[j] = data[source_for_lag(scaled_lag)];

  scaled_lag = 0;
  for (std::uint32_t j = new_length; j-- > split; scaled_lag += step) data[j] = data[source_for_lag(scaled_lag)];
}

}  // namespace tov
