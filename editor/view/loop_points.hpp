#pragma once
// Loop points: setting them from the marks, moving the end to where the
// waveform continues smoothly from the begin, and the overlay that shows the
// loop in its window.
//
// A loop is loopBegin .. loopEnd - 1, 16-bit offsets from the sample's
// first byte, so it lies in the first 64 KB. Sample bytes are compared as
// raw unsigned bytes 0..255 whatever the slot's sign.
//
// The state changes are pure: each takes the present points (and the
// sample's bytes where it reads them) and returns the new points, or no
// value when the command must beep and leave the slot alone. The command
// layer applies them per slot (the active slot, then slot 1 in the Both
// mode) and requests the redraws.
#include <cstdint>
#include <optional>
#include <span>

#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"

namespace tov {

class EgaScreen;

struct LoopPoints {
  std::uint16_t begin = 0;
  std::uint16_t end = 1;
  friend constexpr bool operator==(const LoopPoints&, const LoopPoints&) = default;
};

// Loop On/off: the slot's flags with LoopOn flipped.
constexpr std::uint16_t ToggleLoopFlag(std::uint16_t flags) { return static_cast<std::uint16_t>(flags ^ kLoopOn); }

// mark Begin: `offset` is the first marked byte's offset from the sample's
// first byte. Beyond FFFEh: no value (beep). Otherwise begin = offset, and
// an end at or before it moves to offset + 1.
std::optional<LoopPoints> MarkLoopBegin(LoopPoints points, std::uint32_t offset);

// mark End: `offset` is the offset of the first byte of the rightmost marked
// column, so the loop ends where that column begins. Beyond FFFFh: no value
// (beep). Otherwise end = offset, and a begin above 0 at or after it moves
// to offset - 1; at offset 0 both points become 0.
std::optional<LoopPoints> MarkLoopEnd(LoopPoints points, std::uint32_t offset);

// seek Forward: looks at the pairs (k, k + 1) from k = loopEnd upwards for
// the first one that continues the loop's begin (see LoopPairMatches) and
// puts the end on the pair's later byte. Both bytes of every pair lie inside
// `sample` (the slot's bytes, its length), and k + 1 stays at most FFFFh.
// Nothing changes when loop_on is false, the begin is not inside the
// sample, the end is FFFFh or not below the length, or no pair matches.
LoopPoints SeekLoopEndForward(std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on);

// Seek backward: looks at the pairs (k, k + 1) from k = loopEnd - 1 down to
// k = loopBegin and puts the end on the first matching pair's earlier byte.
// Pairs reaching past the sample's last byte are skipped. Nothing changes
// when loop_on is false, the begin is not below the end or not inside the
// sample, or no pair matches.
LoopPoints SeekLoopEndBackward(std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on);

// How the loop begins: b = the byte at loopBegin, p = the byte before it
// (b itself at offset 0); rising when b > p. A pair (x, y) of neighbouring
// bytes continues it when x <= b <= y (rising) or x >= b >= y (falling).
struct LoopStart {
  std::uint8_t value = 0;
  bool rising = false;
};
bool LoopPairMatches(const LoopStart& start, std::uint8_t x, std::uint8_t y);

// --- The overlay -----------------------------------------------------------

// What the overlay draws in one window: vertical lines at the begin and end
// columns (rows top_row .. top_row + 131) and a line on the bottom row
// joining them.
struct LoopOverlay {
  int top_row = 0;  // 0 upper window, 149 lower window
  bool begin_line = false;
  int begin_column = 0;  // xb: 0 when the loop starts left of the view
  bool end_line = false;
  int end_column = 0;  // xe: 639 when the loop ends right of the view
  bool bottom_line = false;
  int bottom_first_column = 0;  // xb + 1
  int bottom_last_column = 0;   // xe - 1
};

inline constexpr int kLoopLineRows = 131;  // a loop line covers rows y0 .. y0 + 131

// The overlay of a loop in window `w` (0 upper, 1 lower) showing the sample
// from `view.view_start` at `view.zoom` bytes per column (640 columns).
// The points are first clamped to the sample's length, so a loop carried
// beyond the sample shows where playback would end it. No value when the
// loop lies outside the view, and none for a zoom of 0 (a sample shorter
// than one column per byte is drawn as a flat line; no column formula).
std::optional<LoopOverlay> LoopOverlayFor(LoopPoints points, std::uint32_t data_start, std::uint32_t length_bytes,
                                          const WindowView& view, int w);

// Draws an overlay by exclusive-or in "Marker not selected (xor)", then
// returns to the replace mode.
void DrawLoopOverlay(EgaScreen& screen, const ConfigRecord& config, const LoopOverlay& overlay);

// The main loop's step after window w's waveform and marks: draws slot w's
// overlay when its LoopOn flag is set.
void DrawLoopOverlay(EgaScreen& screen, const ConfigRecord& config, const SampleSlots& slots, const EditorState& state,
                     int w);

}  // namespace tov
