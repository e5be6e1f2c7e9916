// The Loop menu: On/off, mark Begin, mark End, seek Forward, Seek backward.
// Each works on the active slot and, with Both, on the lower slot as well.
// The loop arithmetic lives in view/loop_points.hpp; the overlay that shows
// a loop is drawn by the main loop's redraw.
#include <optional>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/view/loop_points.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

LoopPoints PointsOf(const SampleSlot& slot) { return LoopPoints{slot.loop_begin, slot.loop_end}; }

void SetPoints(SampleSlot& slot, LoopPoints points) {
  slot.loop_begin = points.begin;
  slot.loop_end = points.end;
}

// Sets a loop point of every active slot from the marks: `mark` gives the new
// points for the marked range's offsets, or none for a slot that refuses
// (one beep each, that slot unchanged). The marked windows are redrawn.
template <typename FromMarks>
void SetPointFromMarks(Editor& editor, FromMarks mark) {
  editor.ForActiveSlots([&](int w) {
    SampleSlot& slot = editor.heap().slot(w);
    const std::optional<LoopPoints> points = mark(PointsOf(slot), MarkRange(editor.state(), w), slot.DataStart());
    if (!points) {
      editor.Beep();
      return;
    }
    SetPoints(slot, *points);
  });
  editor.RequestRedraw(editor.ActiveRedraw());
}

// Moves the loop end of every active slot whose loop is on by `seek`
// (SeekLoopEndForward or SeekLoopEndBackward); the windows are redrawn.
template <typename Seek>
void SeekEnd(Editor& editor, Seek seek) {
  editor.ForActiveSlots([&](int w) {
    SampleSlot& slot = editor.heap().slot(w);
    SetPoints(slot, seek(editor.heap().Bytes(w), PointsOf(slot), (slot.flags & kLoopOn) != 0));
  });
  editor.RequestRedraw(editor.ActiveRedraw());
}

}  // namespace

// The data line's Type field shows the flag, so it is redrawn with the
// waveform.
void LoopOnOff(Editor& editor, int) {
  std::uint8_t redraw = 0;
  editor.ForActiveSlots([&](int w) {
    SampleSlot& slot = editor.heap().slot(w);
    slot.flags = ToggleLoopFlag(slot.flags);
    redraw |= Editor::SlotRedraw(w);
  });
  editor.RequestRedraw(redraw);
}

// The loop begins at the first marked byte.
void MarkBegin(Editor& editor, int) {
  SetPointFromMarks(editor, [](LoopPoints points, const MarkedRange& marked, std::uint32_t data_start) {
    return MarkLoopBegin(points, marked.first - data_start);
  });
}

// The loop ends where the rightmost marked column begins.
void MarkEnd(Editor& editor, int) {
  SetPointFromMarks(editor, [](LoopPoints points, const MarkedRange& marked, std::uint32_t data_start) {
    return MarkLoopEnd(points, marked.last - data_start);
  });
}

void SeekForward(Editor& editor, int) {
  SeekEnd(editor, [](std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on) {
    return SeekLoopEndForward(sample, points, loop_on);
  });
}

void SeekBackward(Editor& editor, int) {
  SeekEnd(editor, [](std::span<const std::uint8_t> sample, LoopPoints points, bool loop_on) {
    return SeekLoopEndBackward(sample, points, loop_on);
  });
}

}  // namespace tov::commands
