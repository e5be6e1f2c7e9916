#pragma once
// Measurements on rendered audio (16-bit mono at 44100 Hz) for tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace testing_support {

inline constexpr double kAudioRate = 44100.0;

// Where the sound is: the first and last 5 ms window whose slope (first
// difference) carries at least a quarter of the loudest window's energy. The
// slope ignores the slow settling of the DC blocker after a level step.
struct Region {
  std::size_t begin = 0, end = 0;  // samples
  double Seconds() const { return static_cast<double>(end - begin) / kAudioRate; }
};
inline Region ActiveRegion(std::span<const std::int16_t> s) {
  constexpr std::size_t kWindow = 220;
  std::vector<double> energy;
  for (std::size_t w = 0; w + kWindow <= s.size(); w += kWindow) {
    double e = 0;
    for (std::size_t i = w + 1; i < w + kWindow; ++i) {
      const double d = static_cast<double>(s[i]) - s[i - 1];
      e += d * d;
    }
    energy.push_back(e);
  }
  const double top = energy.empty() ? 0.0 : *std::max_element(energy.begin(), energy.end());
  Region r;
  bool found = false;
  for (std::size_t w = 0; w < energy.size(); ++w) {
    if (energy[w] < top / 16) continue;  // a quarter of the amplitude
    if (!found) r.begin = w * kWindow;
    found = true;
    r.end = (w + 1) * kWindow;
  }
  return r;
}

// Frequency from rising crossings between `begin` and `end`, with a
// hysteresis of a fifth of the peak so that ripple near zero is not counted.
inline double ToneFrequency(std::span<const std::int16_t> s, std::size_t begin, std::size_t end) {
  int peak = 0;
  for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(int{s[i]}));
  const int threshold = peak / 5;
  std::size_t first = 0, last = 0, crossings = 0;
  bool below = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (s[i] < -threshold) below = true;
    if (below && s[i] > threshold) {
      below = false;
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return static_cast<double>(crossings - 1) * kAudioRate / static_cast<double>(last - first);
}

// Energy of the DFT bins between two frequencies (Goertzel per bin).
inline double BandEnergy(std::span<const std::int16_t> s, double low_hz, double high_hz) {
  const double n = static_cast<double>(s.size());
  double total = 0;
  for (double k = std::ceil(low_hz * n / kAudioRate); k <= high_hz * n / kAudioRate; k += 1) {
    const double w = 2 * std::numbers::pi * k / n;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::int16_t x : s) {
      const double s0 = x + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    total += s1 * s1 + s2 * s2 - c * s1 * s2;
  }
  return total;
}

}  // namespace testing_support
