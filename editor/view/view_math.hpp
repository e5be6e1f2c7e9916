#pragma once
// What a window shows and how the view changes: the marked range, the zoom
// operations with their history of earlier views, scrolling and moving the
// marks. Pure arithmetic on the editor state; drawing lives beside it.
#include <cstdint>

#include "editor/core/model.hpp"

namespace tov {

inline constexpr int kWindowColumns = 640;
inline constexpr std::int16_t kLastColumn = 639;
inline constexpr std::uint8_t kHistoryDepth = 10;

// The marked bytes of a window: first byte of the leftmost marked column,
// first byte of the rightmost one, and the bytes of all marked columns.
struct MarkedRange {
  std::uint32_t first = 0;   // S
  std::uint32_t last = 0;    // E
  std::uint32_t length = 0;  // L
};

// The range the two mark columns select in window `w`, whether or not the
// marks are shown.
MarkedRange MarkRange(const EditorState& state, int w);

// The zoom that shows a whole sample: its length div 640, low 16 bits kept.
std::uint16_t WholeSampleZoom(const SampleSlot& slot);

// Puts the view at the first byte of the sample with the whole-sample zoom.
void ShowWholeSample(WindowView& view, const SampleSlot& slot);

// Saves the present view as the newest history entry; beyond ten entries the
// oldest is dropped.
void PushView(WindowView& view, const SampleSlot& slot);

// The per-window operations of the zoom commands. Each leaves a window whose
// zoom is 0 or 1 as it is (Zoom In, Zoom Half).
void ZoomIn(EditorState& state, const SampleSlot& slot, int w);
void ZoomHalf(WindowView& view, const SampleSlot& slot);
// Takes the newest view back from the history, or shows the whole sample
// when the history is empty. A view saved before the sample became shorter
// is pulled back inside the sample (see ClampViewToSample).
void ZoomOut(WindowView& view, const SampleSlot& slot);

// Keeps every byte the drawing reads (viewStart .. viewStart + 640 x zoom)
// inside the sample and its spare byte: first the zoom is lowered to what the
// whole sample can fill, then the view is moved back to where its last column
// ends on the spare byte. A view that already fits is left alone.
void ClampViewToSample(WindowView& view, const SampleSlot& slot);

// Scrolls by `columns` columns' worth of samples (+1, -1, +15, -15); the view
// never starts before the sample nor lets its last column read past the last
// sample.
void ScrollView(WindowView& view, const SampleSlot& slot, int columns);

// Moves mark 1 or 2 by `columns`, kept inside 0..639.
void MoveMark(EditorState& state, int mark, int columns);

}  // namespace tov
