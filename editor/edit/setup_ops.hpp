#pragma once
// The values behind the Setup menu: Max volume's peak scan and the volume it
// sets, and the answer ranges of Volume, Hertz and Envelope fix. Settings
// only; no sample byte changes here.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tov {

// The highest and the lowest byte of a sample in the unsigned form
// (u = b XOR sign_value), read once each. An empty sample gives highest 0
// and lowest 255, the scan's starting values.
struct PeakRange {
  std::uint8_t highest = 0;
  std::uint8_t lowest = 255;
};
PeakRange PeakScan(std::span<const std::uint8_t> bytes, std::uint8_t sign_value);

// The largest distance of any byte from silence (128): the larger of
// highest - 128 and 128 - lowest. A sample whose bytes all lie on one side
// of 128 has only one of the two distances, and that one is used. 0 for a
// silent or empty sample. 0..128.
std::uint32_t PeakDistance(const PeakRange& range);

// The volume that brings a peak to full scale: round(12800 / peak), halves
// up, at most 250, so 100..250 for the peaks of real samples. No value for
// a peak of 0 (pure silence): the volume stays as it was.
std::optional<std::uint8_t> MaxVolumeForPeak(std::uint32_t peak);

// The accepted answers; anything else (empty, out of range, not digits)
// gives no value and leaves the setting unchanged, without a beep.
// A decimal answer of at most nine digits, nothing else, within lowest..highest;
// none for anything else (an empty answer, Esc, a letter, out of range).
std::optional<std::uint32_t> NumberAnswerInRange(std::string_view answer, std::uint32_t lowest, std::uint32_t highest);
std::optional<std::uint8_t> VolumeAnswer(std::string_view answer);       // "Volume: " 1..250
std::optional<std::uint16_t> DigirateAnswer(std::string_view answer);    // "Digirate: " 100..65000
std::optional<std::uint8_t> EnvelopeFixAnswer(std::string_view answer);  // "Envelope fix: " 0..9

}  // namespace tov
