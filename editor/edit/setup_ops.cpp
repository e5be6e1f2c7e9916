/*
 * Turns the Setup menu's typed answers into bounded numbers and works out Max volume's value from
 * a peak scan. PeakScan folds every byte to unsigned form and keeps the extremes, PeakDistance
 * turns them into a distance from silence, and MaxVolumeForPeak divides the unity scale by that
 * distance. Every answer goes through NumberAnswerInRange first, so the narrowing casts after it
 * cannot lose digits.
 */
#include "setup_ops.hpp"

#include <algorithm>
#include <charconv>

namespace tov {
namespace {

constexpr std::uint32_t kSilence = 128;
constexpr std::uint32_t kMaxVolume = 250;
constexpr std::uint32_t kUnityScaled = 12800;  // volume 100 x full scale 128

}  // namespace

std::optional<std::uint32_t> NumberAnswerInRange(std::string_view answer, std::uint32_t lowest, std::uint32_t highest) {
  std::uint32_t value = 0;
  // Nine digits at most keeps any value below 10^9, well inside 32 bits.
  if (answer.empty() || answer.size() > 9) return std::nullopt;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), value);
  // The end check rejects trailing characters such as "12a"; for an unsigned type from_chars
  // already refuses a sign or a leading blank.
  if (error != std::errc{} || end != answer.data() + answer.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

PeakRange PeakScan(std::span<const std::uint8_t> bytes, std::uint8_t sign_value) {
  std::uint8_t highest = 0;
  std::uint8_t lowest = 255;
  for (const std::uint8_t b : bytes) {
    const auto u = static_cast<std::uint8_t>(b ^ sign_value);
    highest = std::max(highest, u);
    lowest = std::min(lowest, u);
  }
  return {highest, lowest};
}

std::uint32_t PeakDistance(const PeakRange& range) {
  const int above = int{range.highest} - int{kSilence};
  const int below = int{kSilence} - int{range.lowest};
  // The 0 covers the empty scan, where highest 0 and lowest 255 give -128 and -127.
  return static_cast<std::uint32_t>(std::max({above, below, 0}));
}

std::optional<std::uint8_t> MaxVolumeForPeak(std::uint32_t peak) {
  if (peak == 0) return std::nullopt;
  // Adding peak before dividing by 2 x peak rounds to nearest: peak 64 gives 25664 / 128 = 200,
  // and peak 51 gives 251, clamped to 250.
  const std::uint32_t volume = (2 * kUnityScaled + peak) / (2 * peak);
  return static_cast<std::uint8_t>(std::min(volume, kMaxVolume));
}

std::optional<std::uint8_t> VolumeAnswer(std::string_view answer) {
  const auto value = NumberAnswerInRange(answer, 1, kMaxVolume);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

std::optional<std::uint16_t> DigirateAnswer(std::string_view answer) {
  const auto value = NumberAnswerInRange(answer, 100, 65000);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::optional<std::uint8_t> EnvelopeFixAnswer(std::string_view answer) {
  const auto value = NumberAnswerInRange(answer, 0, 9);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

}  // namespace tov
