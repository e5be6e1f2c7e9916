// The Setup menu: Volume, Max volume, Type, Hertz, Envelope fix, Both, Output.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/edit/setup_ops.hpp"
#include "editor/sound/playback.hpp"

namespace tov::commands {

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

}

}  // namespace

}

}  // namespace tov::commands
