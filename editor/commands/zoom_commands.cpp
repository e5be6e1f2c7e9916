// The Zoom menu: In, Out, All, Half, Screen and the envelope views.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/view/envelope.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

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

// The envelope view: the curve of the active slot, or of both slots on the
// longer one's time scale, in a box over the other window. It stays until a
// key is pressed; the key is consumed (an extended key whole) and does
// nothing else, and the window under the box is redrawn. Mouse motion made
// meanwhile is dropped rather than moving a mark afterwards. Every slot shown
// must be longer than 300 bytes, or the command beeps.
void ShowEnvelope(Editor& editor, bool both_slots) {
  const EditorState& state = editor.state();
  SampleHeap& heap = editor.heap();
  const int active_slot = SlotOf(state.active_window);
  const auto accepts = [&](int s) { return EnvelopeAccepts(heap.slot(s).length); };
  if (both_slots ? !(accepts(0) && accepts(1)) : !accepts(active_slot)) {
    editor.Beep();
    return;
  }
  if (both_slots) {
    const auto curves = EnvelopeCurvesOfBoth(heap.Bytes(0), heap.slot(0).SignValue(), heap.Bytes(1),
                                             heap.slot(1).SignValue(), state.envelope_fix);
    DrawEnvelopeBox(editor.screen(), editor.session().config, state.active_window, curves);
  } else {
    const EnvelopeCurve curve =
        EnvelopeCurveOf(heap.Bytes(active_slot), heap.slot(active_slot).SignValue(), state.envelope_fix);
    DrawEnvelopeBox(editor.screen(), editor.session().config, state.active_window, std::span(&curve, 1));
  }
  KeyboardUnit& keyboard = editor.session().keyboard;
  if (keyboard.GetKey() == 0) keyboard.GetKey();
  editor.ForgetMouseMotion();  // the mouse moved no mark while the box was shown
  editor.RequestRedraw(EnvelopeRedrawRequest(state.active_window));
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
