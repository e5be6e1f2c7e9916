/*
 * Turns sample bytes into 234-part loudness curves and draws them in a box. EnvelopeCurveOf sizes
 * its parts from the sample's own length, while EnvelopeCurvesOfBoth sizes both samples' parts
 * from the longer length so the two curves share one time scale. Both paths score each part with
 * PartValue and then run SmoothEnvelope. DrawEnvelopeBox takes the finished curves and draws them
 * as vertical runs.
 */
#include "envelope.hpp"

#include <algorithm>

#include "editor/platform/ega.hpp"

namespace tov {
namespace {

constexpr std::uint8_t kSilence = 0x80;
constexpr std::uint8_t kSmoothingEdge = 128;  // e[0] while smoothing: never the lower value
constexpr std::uint64_t kScaleParts = 235;    // part k ends at N x (k + 1) / 235
constexpr int kBoxHeightRows = 66;            // rows Y .. Y + 66
constexpr int kBoxLeftPixel = 199;
constexpr int kBoxRightPixel = 440;
constexpr int kBoxFirstTextColumn = 25;  // pixel columns 200..439
constexpr int kBoxTextColumns = 30;
constexpr int kCurveColumnBase = 202;  // part k's run is at pixel column 202 + k

// The part's value: its lowest byte in the unsigned form, at most 80h, halved.
std::uint8_t PartValue(std::span<const std::uint8_t> part, std::uint8_t sign_value) {
  std::uint8_t lowest = kSilence;
  // XOR with sign_value gives the unsigned form. Starting at 80h means bytes above silence never
  // lower the minimum, so after halving the value lies in 0..64.
  for (const std::uint8_t b : part) lowest = std::min(lowest, static_cast<std::uint8_t>(b ^ sign_value));
  return static_cast<std::uint8_t>(lowest >> 1);
}

EnvelopeCurve BaselineCurve() {
  EnvelopeCurve curve;
  curve.fill(kEnvelopeBaseline);
  return curve;
}

}  // namespace

EnvelopeCurve EnvelopeCurveOf(std::span<const std::uint8_t> sample, std::uint8_t sign_value,
                              std::uint8_t envelope_fix) {
  EnvelopeCurve curve = BaselineCurve();
  const std::uint64_t n = sample.size();
  std::size_t first = 0;
  for (int k = 1; k <= kEnvelopeParts; ++k) {
    // round(N x (k + 1) / 235), halves up: the byte after part k.
    const auto after =
        static_cast<std::size_t>((2 * n * static_cast<std::uint64_t>(k + 1) + kScaleParts) / (2 * kScaleParts));
    // In a sample under 235 bytes, some rounded ends repeat. Such a part gets no bytes and keeps
    // the baseline 64.
    if (after > first) {
      curve[static_cast<std::size_t>(k)] = PartValue(sample.subspan(first, after - first), sign_value);
      first = after;
    }
  }
  SmoothEnvelope(curve, envelope_fix);
  return curve;
}

EnvelopeCurve SharedScaleEnvelopeCurveOf(std::span<const std::uint8_t> sample, std::uint8_t sign_value,
                                         std::uint32_t longer_length_bytes, std::uint8_t envelope_fix) {
  EnvelopeCurve curve = BaselineCurve();
  // For a longer length of 1000, s = 4 and each part covers 5 bytes. A 600-byte sample then fills
  // parts 1..120 (bytes 0..599).
  const std::size_t part_bytes = longer_length_bytes / kEnvelopeParts + 1;  // s + 1
  for (int k = 1; k <= kEnvelopeParts; ++k) {
    const std::size_t first = static_cast<std::size_t>(k - 1) * part_bytes;
    // Later parts start even further right, so stopping here is enough.
    if (first + part_bytes > sample.size()) break;  // this part and all later ones reach past the end
    curve[static_cast<std::size_t>(k)] = PartValue(sample.subspan(first, part_bytes), sign_value);
  }
  SmoothEnvelope(curve, envelope_fix);
  return curve;
}

std::array<EnvelopeCurve, 2> EnvelopeCurvesOfBoth(std::span<const std::uint8_t> upper, std::uint8_t upper_sign_value,
                                                  std::span<const std::uint8_t> lower, std::uint8_t lower_sign_value,
                                                  std::uint8_t envelope_fix) {
  const auto longer = static_cast<std::uint32_t>(std::max(upper.size(), lower.size()));
  return {SharedScaleEnvelopeCurveOf(upper, upper_sign_value, longer, envelope_fix),
          SharedScaleEnvelopeCurveOf(lower, lower_sign_value, longer, envelope_fix)};
}

void SmoothEnvelope(EnvelopeCurve& curve, std::uint8_t passes) {
  // A 128 edge is above every part value, so the min never pulls part 1 down.
  curve[0] = kSmoothingEdge;
  for (int pass = 0; pass < passes; ++pass) {
    // Going from right to left means each pass reads parts not yet changed, so a low value moves
    // exactly one part per pass.
    for (std::size_t k = kEnvelopeParts; k >= 1; --k) curve[k] = std::min(curve[k], curve[k - 1]);
  }
  curve[0] = kEnvelopeBaseline;
  curve[kEnvelopeParts + 1] = kEnvelopeBaseline;
}

int EnvelopeBoxTopRow(ActiveWindow active) { return active == ActiveWindow::Upper ? 180 : 31; }

std::uint8_t EnvelopeRedrawRequest(ActiveWindow active) {
  return active == ActiveWindow::Upper ? kRedrawLowerWave : kRedrawUpperWave;
}

void DrawEnvelopeBox(EgaScreen& screen, const ConfigRecord& config, ActiveWindow active,
                     std::span<const EnvelopeCurve> curves) {
  const int top = EnvelopeBoxTopRow(active);
  const std::uint8_t border = config.colour(Colour::EnvelopeBorder);
  screen.SetColour(border);
  screen.DrawLine(kBoxLeftPixel, top, kBoxLeftPixel, top + kBoxHeightRows);
  screen.DrawLine(kBoxRightPixel, top, kBoxRightPixel, top + kBoxHeightRows);
  screen.DrawBox(top, kBoxFirstTextColumn, kBoxTextColumns, kBoxHeightRows - 1, border,
                 config.colour(Colour::EnvelopeBackground));

  const int curve_top = top + 1;
  for (std::size_t c = 0; c < curves.size(); ++c) {
    // When there are two curves, the first is drawn first in the other colour, so the second lies
    // over it.
    const bool under_another = curves.size() > 1 && c == 0;
    screen.SetColour(config.colour(under_another ? Colour::EnvelopeData2 : Colour::EnvelopeData1));
    const EnvelopeCurve& e = curves[c];
    for (int k = 1; k <= kEnvelopeParts + 1; ++k) {
      const auto i = static_cast<std::size_t>(k);
      // Each run joins neighbouring values. For k = 235 the run returns to the baseline.
      screen.DrawLine(kCurveColumnBase + k, curve_top + e[i - 1], kCurveColumnBase + k, curve_top + e[i]);
    }
  }
}

}  // namespace tov
