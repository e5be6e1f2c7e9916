/*
 * Converts mark columns and zoom into byte addresses, where column c starts at view_start + c ×
 * zoom. Zoom In and Zoom Half push the current view onto a bounded history that Zoom Out pops.
 * Clamping and scrolling keep every read inside the sample.
 */
#include "view_math.hpp"

#include <algorithm>
#include <utility>

namespace tov {
namespace {

std::int64_t EndOf(const SampleSlot& slot) { return std::int64_t{slot.DataStart()} + slot.length; }

std::int64_t Span(std::uint16_t zoom) { return std::int64_t{kWindowColumns} * zoom; }

}  // namespace

MarkedRange MarkRange(const EditorState& state, int w) {
  const WindowView& view = state.view[static_cast<std::size_t>(w)];
  const std::uint32_t z = view.zoom;
  std::uint32_t last = view.view_start + static_cast<std::uint32_t>(state.mark_column[2]) * z;
  std::uint32_t first = view.view_start + static_cast<std::uint32_t>(state.mark_column[1]) * z;
  if (last < first) std::swap(first, last);
  // The length includes the last column's step: with view_start 1000, zoom 4 and columns 10 and
  // 20, first is 1040, last is 1080 and length is 44.
  return MarkedRange{first, last, last - first + z};
}

std::uint16_t WholeSampleZoom(const SampleSlot& slot) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(slot.length) / kWindowColumns);
}

void ShowWholeSample(WindowView& view, const SampleSlot& slot) {
  view.view_start = slot.DataStart();
  view.zoom = WholeSampleZoom(slot);
}

void PushView(WindowView& view, const SampleSlot& slot) {
  ++view.history_count;
  if (view.history_count > kHistoryDepth) {
    // When the history is full, the oldest entry at index 0 is dropped by shifting the rest down,
    // and the new entry takes the last place. It is stored as an offset so that ZoomOut rebuilds
    // it from the slot's current data start.
    std::shift_left(view.history.begin(), view.history.end(), 1);
    view.history_count = kHistoryDepth;
  }
  view.history[view.history_count - 1u] =
      ZoomHistoryEntry{static_cast<std::int32_t>(view.view_start - slot.DataStart()), view.zoom};
}

void ZoomIn(EditorState& state, const SampleSlot& slot, int w) {
  WindowView& view = state.view[static_cast<std::size_t>(w)];
  if (view.zoom <= 1) return;
  PushView(view, slot);
  const MarkedRange range = MarkRange(state, w);
  // Fits the marked bytes into 640 columns; for example, a length of 6400 gives zoom 10.
  view.zoom = static_cast<std::uint16_t>(range.length / kWindowColumns);
  view.view_start = range.first;
  // Fewer than 640 marked bytes gives zoom 0, which becomes 1; if 640 columns from first would
  // pass the sample's end, the view is pulled back.
  if (view.zoom == 0) {
    view.zoom = 1;
    if (std::int64_t{range.first} + kWindowColumns > EndOf(slot)) {
      // Show the last 641 bytes; a sample shorter than that starts at its first byte.
      view.view_start = static_cast<std::uint32_t>(std::max<std::int64_t>(EndOf(slot) - 641, slot.DataStart()));
    }
  }
}

void ZoomHalf(WindowView& view, const SampleSlot& slot) {
  if (view.zoom <= 1) return;
  PushView(view, slot);
  // Moving the start by 160 columns keeps the centre. Zoom 8 from S is centred at S+2560, and so
  // is zoom 4 from S+1280.
  view.view_start += 160u * view.zoom;
  view.zoom = static_cast<std::uint16_t>(view.zoom / 2);
}

void ZoomOut(WindowView& view, const SampleSlot& slot) {
  if (view.history_count == 0) {
    ShowWholeSample(view, slot);
    return;
  }
  const ZoomHistoryEntry& entry = view.history[view.history_count - 1u];
  view.view_start = static_cast<std::uint32_t>(std::int64_t{slot.DataStart()} + entry.view_offset);
  view.zoom = entry.zoom;
  --view.history_count;
  ClampViewToSample(view, slot);
}

void ClampViewToSample(WindowView& view, const SampleSlot& slot) {
  const std::int64_t start = slot.DataStart();
  const std::int64_t end = EndOf(slot);  // the spare byte: the whole-sample view reads it too
  const std::int64_t v = view.view_start;
  if (v >= start && v + Span(view.zoom) <= end) return;
  // For example, a 3200-byte sample with a saved zoom of 10 gets zoom 5, whose span of 3200 puts
  // the latest start at the data start.
  view.zoom = std::min(view.zoom, WholeSampleZoom(slot));
  const std::int64_t latest = std::max(start, end - Span(view.zoom));
  view.view_start = static_cast<std::uint32_t>(std::clamp(v, start, latest));
}

void ScrollView(WindowView& view, const SampleSlot& slot, int columns) {
  const std::int64_t step = std::int64_t{columns} * view.zoom;
  std::int64_t v = std::int64_t{view.view_start} + step;
  // The extra minus one keeps the last column's step inside the final sample byte. If latest falls
  // before the data start, the data start wins because it is checked second.
  const std::int64_t latest = EndOf(slot) - 1 - Span(view.zoom);
  if (v > latest) v = latest;
  if (v < std::int64_t{slot.DataStart()}) v = slot.DataStart();
  view.view_start = static_cast<std::uint32_t>(v);
}

void MoveMark(EditorState& state, int mark, int columns) {
  std::int16_t& column = state.mark_column[static_cast<std::size_t>(mark)];
  // The sum is computed as int, so a step past 0 or 639 clamps instead of wrapping the int16_t.
  column = static_cast<std::int16_t>(std::clamp(column + columns, 0, int{kLastColumn}));
}

}  // namespace tov
