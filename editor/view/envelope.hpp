#pragma once
// The envelope view: how the loudness of a whole sample evolves, in a small
// box drawn over the other window. The sample is cut into 234 consecutive
// parts, and for each part the deepest excursion below silence is drawn:
// loud parts high, quiet parts low. Positive excursions are not looked at.
//
// The command layer checks the lengths (EnvelopeAccepts; a refusal is one
// beep), computes the curves, draws the box, waits for one key (consumed,
// an extended key whole) and requests EnvelopeRedrawRequest, which wipes
// the box.
#include <array>
#include <cstdint>
#include <span>

#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"

namespace tov {

class EgaScreen;

inline constexpr int kEnvelopeParts = 234;
inline constexpr std::uint8_t kEnvelopeBaseline = 64;  // no excursion below silence

// e[0] .. e[235], each 0..64: e[0] and e[235] are the baseline 64, e[k] for
// k = 1..234 belongs to part k; 0 means a part reaching the lowest value.
using EnvelopeCurve = std::array<std::uint8_t, kEnvelopeParts + 2>;

// The view opens only for samples longer than 300 bytes (every slot shown).
constexpr bool EnvelopeAccepts(std::int32_t length_bytes) { return length_bytes > 300; }

// One slot's curve: part k runs up to byte round(N x (k + 1) / 235) - 1
// (halves up) from the byte after part k - 1, so the first part covers about
// two 235ths of the sample and the last ends on its last byte. Each part's
// value is its lowest byte in the unsigned form (b XOR sign_value), at most
// 80h, halved; then `envelope_fix` smoothing passes (see SmoothEnvelope). A
// part with no bytes (only samples under 235 bytes have one) stays at 64.
EnvelopeCurve EnvelopeCurveOf(std::span<const std::uint8_t> sample, std::uint8_t sign_value, std::uint8_t envelope_fix);

// The curve of one of two samples on a shared time scale: with L the larger
// of the two lengths and s = L div 234, part k covers the s + 1 bytes from
// (k - 1) x (s + 1). A part reaching past the sample's last byte stays at 64.
EnvelopeCurve SharedScaleEnvelopeCurveOf(std::span<const std::uint8_t> sample, std::uint8_t sign_value,
                                         std::uint32_t longer_length_bytes, std::uint8_t envelope_fix);

// Both samples on the longer one's scale: slot 0's curve first.
std::array<EnvelopeCurve, 2> EnvelopeCurvesOfBoth(std::span<const std::uint8_t> upper, std::uint8_t upper_sign_value,
                                                  std::span<const std::uint8_t> lower, std::uint8_t lower_sign_value,
                                                  std::uint8_t envelope_fix);

// `passes` times, for k = 234 down to 1: e[k] = min(e[k], e[k - 1]), with
// e[0] taken as 128 meanwhile: each pass carries every low value one part
// further right, so a peak is held for `passes` more parts. Then e[0] and
// e[235] are set to the baseline.
void SmoothEnvelope(EnvelopeCurve& curve, std::uint8_t passes);

// Top row Y of the box: 31 (inside the upper window) when the active window
// is Lower or Both, 180 (inside the lower window) when it is Upper.
int EnvelopeBoxTopRow(ActiveWindow active);

// The redraw that wipes the box afterwards: the lower window's waveform
// (2) when the active window is Upper, else the upper one's (1).
std::uint8_t EnvelopeRedrawRequest(ActiveWindow active);

// The box and the curves: border lines at pixel columns 199 and 440 (rows
// Y .. Y + 66) and on rows Y and Y + 66 (columns 200..439), background
// inside; then each curve as 235 vertical runs, column 202 + k from row
// Y + 1 + e[k - 1] to row Y + 1 + e[k]. One curve in "Envelope data 1"; two
// curves: the first in "Envelope data 2", the second over it in "Envelope
// data 1".
void DrawEnvelopeBox(EgaScreen& screen, const ConfigRecord& config, ActiveWindow active,
                     std::span<const EnvelopeCurve> curves);

}  // namespace tov
