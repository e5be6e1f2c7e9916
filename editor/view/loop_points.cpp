#include "loop_points.hpp"

#include <algorithm>

#include "editor/platform/ega.hpp"

namespace tov {
namespace {

constexpr std::uint32_t kLastBeginOffset = 0xFFFE;
constexpr std::uint32_t kLastEndOffset = 0xFFFF;
constexpr std::uint32_t kLastViewColumn = 639;

LoopStart LoopStartAt(std::span<const std::uint8_t> sample, std::uint16_t begin) {
  const std::uint8_t b = sample[begin];
  const std::uint8_t p = begin == 0 ? b : sample[begin - 1u];
  return {b, b > p};
}

}  // namespace

std::optional<LoopPoints> MarkLoopBegin(LoopPoints points, std::uint32_t offset) {
  if (offset > kLastBeginOffset) return std::nullopt;
  points.begin = static_cast<std::uint16_t>(offset);
  if (points.end <= offset) points.end = static_cast<std::uint16_t>(offset + 1);
  return points;
}

std::optional<LoopPoints> MarkLoopEnd(LoopPoints points, std::uint32_t offset) {
  if (offset > kLastEndOffset) return std::nullopt;
  points.end = static_cast<std::uint16_t>(offset);
  if (points.begin >= offset && points.begin > 0) {
    // At offset 0 there is no byte before the end: the loop becomes empty
    // at the sample's start instead of wrapping to FFFFh.
    points.begin = static_cast<std::uint16_t>(offset == 0 ? 0 : offset - 1);
  }
  return points;
}

bool LoopPairMatches(const LoopStart& start, std::uint8_t x, std::uint8_t y) {
  if (start.rising) return x <= start.value && start.value <= y;
  return x >= start.value && start.value >= y;
}

LoopPoints SeekLoopEndForward(std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on) {
  const std::size_t length = sample.size();
  if (!loop_on || points.begin >= length || points.end == kLastEndOffset || points.end >= length) return points;
  const LoopStart start = LoopStartAt(sample, points.begin);
  // The later byte of a pair is at most the sample's last byte and FFFFh.
  const std::size_t last_later = std::min<std::size_t>(length - 1, kLastEndOffset);
  for (std::size_t k = points.end; k + 1 <= last_later; ++k) {
    if (LoopPairMatches(start, sample[k], sample[k + 1])) {
      points.end = static_cast<std::uint16_t>(k + 1);
      break;
    }
  }
  return points;
}

LoopPoints SeekLoopEndBackward(std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on) {
  const std::size_t length = sample.size();
  if (!loop_on || points.begin >= points.end || points.begin >= length) return points;
  const LoopStart start = LoopStartAt(sample, points.begin);
  // The first pair is (end - 1, end), pulled down so that its later byte is
  // inside the sample when the end lies beyond it.
  if (length < 2) return points;
  std::size_t k = std::min<std::size_t>(points.end - 1u, length - 2);
  if (k < points.begin) return points;
  for (;; --k) {
    if (LoopPairMatches(start, sample[k], sample[k + 1])) {
      points.end = static_cast<std::uint16_t>(k);
      break;
    }
    if (k == points.begin) break;
  }
  return points;
}

std::optional<LoopOverlay> LoopOverlayFor(LoopPoints points, std::uint32_t data_start, std::uint32_t length_bytes,
                                          const WindowView& view, int w) {
  if (view.zoom == 0) return std::nullopt;
  const std::uint32_t begin = data_start + std::min<std::uint32_t>(points.begin, length_bytes);
  const std::uint32_t end = data_start + std::min<std::uint32_t>(points.end, length_bytes);
  const std::uint32_t v0 = view.view_start;
  const std::uint32_t v1 = v0 + kLastViewColumn * view.zoom;
  auto in_view = [&](std::uint32_t address) { return address >= v0 && address <= v1; };
  if (!in_view(begin) && !in_view(end) && !(begin <= v0 && end >= v1)) return std::nullopt;

  // Columns of points outside the view sit at the window's edges. For a
  // loop whose end is before its begin (only a file can carry one) that
  // keeps every column on the screen and leaves the bottom line out.
  auto column_of = [&](std::uint32_t address) {
    if (address < v0) return 0;
    if (address > v1) return static_cast<int>(kLastViewColumn);
    return static_cast<int>((address - v0) / view.zoom);
  };
  LoopOverlay overlay;
  overlay.top_row = w == 0 ? 0 : EgaScreen::kLowerWindowTopRow;
  overlay.begin_column = column_of(begin);
  overlay.begin_line = in_view(begin);
  overlay.end_column = column_of(end);
  overlay.end_line = in_view(end) && overlay.end_column != overlay.begin_column;
  if (overlay.end_column - overlay.begin_column > 1) {
    overlay.bottom_line = true;
    overlay.bottom_first_column = overlay.begin_column + 1;
    overlay.bottom_last_column = overlay.end_column - 1;
  }
  return overlay;
}

void DrawLoopOverlay(EgaScreen& screen, const ConfigRecord& config, const LoopOverlay& overlay) {
  screen.SetXorMode(true);
  screen.SetColour(config.colour(Colour::MarkerNotSelected));
  const int top = overlay.top_row;
  const int bottom = top + kLoopLineRows;
  if (overlay.begin_line) screen.DrawLine(overlay.begin_column, top, overlay.begin_column, bottom);
  if (overlay.end_line) screen.DrawLine(overlay.end_column, top, overlay.end_column, bottom);
  if (overlay.bottom_line) screen.DrawLine(overlay.bottom_first_column, bottom, overlay.bottom_last_column, bottom);
  screen.SetXorMode(false);
}

void DrawLoopOverlay(EgaScreen& screen, const ConfigRecord& config, const SampleSlots& slots, const EditorState& state,
                     int w) {
  const auto index = static_cast<std::size_t>(w);
  const SampleSlot& slot = slots.slot[index];
  if ((slot.flags & kLoopOn) == 0) return;
  const LoopPoints points{slots.loop_begin[index], slots.loop_end[index]};
  const auto length = static_cast<std::uint32_t>(std::max<std::int32_t>(slot.length, 0));
  const auto overlay = LoopOverlayFor(points, slot.DataStart(), length, state.view[index], w);
  if (overlay) DrawLoopOverlay(screen, config, *overlay);
}

}  // namespace tov
