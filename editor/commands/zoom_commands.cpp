// The Zoom menu: In, Out, All, Half, Screen and the envelope views.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

// The envelope view needs more than this many bytes in a slot.
constexpr std::int32_t kEnvelopeMinimumBytes = 300;

// After a zoom: the marks go back to the window's edges when the zoom was
// taken from them, the active window is redrawn and the marked range, time
// and zoom readouts follow.
void FinishZoom(Editor& editor, bool marks_to_edges) {
  EditorState& state = editor.state();
  if (marks_to_edges) {
    state.mark_column[1] = 0;
    state.mark_column[2] = kLastColumn;
  }
  editor.RequestRedraw(editor.ActiveRedraw());
  for (InfoField field : {InfoField::MarkedBytes, InfoField::MarkedTime, InfoField::Zoom}) editor.Refresh(field);
}

// Takes the marks (erased if they were shown) to the two edges of the window
// and turns marking on; the caller draws them once its view is settled.
void ShowMarksAtWindowEdges(Editor& editor) {
  EditorState& state = editor.state();
  if (state.marks_shown) {
    editor.DrawMarks(0);
  } else {
    editor.ForgetMouseMotion();
  }
  state.marks_shown = true;
  state.mark_column[1] = 0;
  state.mark_column[2] = kLastColumn;
}

void ShowEnvelope(Editor& editor, bool both_slots) {
  const auto long_enough = [&](int s) { return editor.heap().slot(s).length > kEnvelopeMinimumBytes; };
  const bool possible =
      both_slots ? long_enough(0) && long_enough(1) : long_enough(SlotOf(editor.state().active_window));
  if (!possible) editor.Beep();
  // The envelope view itself is not built yet.
}

}  // namespace

void ZoomIn(Editor& editor, int) {
  editor.ForActiveSlots([&](int w) { tov::ZoomIn(editor.state(), editor.heap().slot(w), w); });
  FinishZoom(editor, true);
}

void ZoomHalf(Editor& editor, int) {
  editor.ForActiveSlots(
      [&](int w) { tov::ZoomHalf(editor.state().view[static_cast<std::size_t>(w)], editor.heap().slot(w)); });
  FinishZoom(editor, true);
}

void ZoomOut(Editor& editor, int) {
  editor.ForActiveSlots(
      [&](int w) { tov::ZoomOut(editor.state().view[static_cast<std::size_t>(w)], editor.heap().slot(w)); });
  FinishZoom(editor, false);
}

void ZoomAll(Editor& editor, int) {
  ShowMarksAtWindowEdges(editor);
  editor.ForActiveSlots(
      [&](int w) { ShowWholeSample(editor.state().view[static_cast<std::size_t>(w)], editor.heap().slot(w)); });
  editor.RequestRedraw(editor.ActiveRedraw());
  editor.Refresh(InfoField::Zoom);
  editor.DrawMarks(0);
}

void Screen(Editor& editor, int) {
  ShowMarksAtWindowEdges(editor);
  editor.DrawMarks(0);
}

// For Both, as envelope Both.
void Envelope(Editor& editor, int) { ShowEnvelope(editor, editor.state().active_window == ActiveWindow::Both); }

void EnvelopeBoth(Editor& editor, int) { ShowEnvelope(editor, true); }

}  // namespace tov::commands
