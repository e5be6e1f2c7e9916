// The Setup menu: Volume, Max volume, Type, Hertz, Envelope fix, Both, Output.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Not built yet: the keys do nothing.
void VolumeNotBuilt(Editor&, int) {}
void MaxVolumeNotBuilt(Editor&, int) {}
void HertzNotBuilt(Editor&, int) {}
void EnvelopeFixNotBuilt(Editor&, int) {}
void OutputNotBuilt(Editor&, int) {}

// Toggles the Signed flag (how the bytes are read; the bytes stay as they
// are) of the active slot, or of both slots with Both.
void Type(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) {
    for (SampleSlot& slot : editor.heap().slots()) slot.flags ^= kSigned;
    editor.RequestRedraw(Editor::SlotRedraw(0) | Editor::SlotRedraw(1));
    return;
  }
  const int w = SlotOf(editor.state().active_window);
  editor.heap().slot(w).flags ^= kSigned;
  editor.RequestRedraw(Editor::SlotRedraw(w));
}

void Both(Editor& editor, int) {
  EditorState& state = editor.state();
  if (state.marks_shown) editor.DrawMarks(0);
  state.active_window = ActiveWindow::Both;
  if (state.marks_shown) editor.DrawMarks(0);
  editor.Refresh(InfoField::Editing);
}

}  // namespace tov::commands
