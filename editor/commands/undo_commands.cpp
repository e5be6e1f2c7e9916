// Ctrl-Z and Ctrl-Y: undo and redo of the changes to the samples. The menu,
// the marks shown or hidden, the active window, the volume and the output
// stay as they are; everything else of the step comes back, and the whole
// screen below the command bar is drawn again. Nothing to undo or redo: one
// beep.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/undo_history.hpp"

namespace tov::commands {

void Undo(Editor& editor, int) {
  if (!editor.session().undo.Undo(editor.heap(), editor.state())) {
    editor.Beep();
    return;
  }
  editor.RedrawEverything();
}

void Redo(Editor& editor, int) {
  if (!editor.session().undo.Redo(editor.heap(), editor.state())) {
    editor.Beep();
    return;
  }
  editor.RedrawEverything();
}

}  // namespace tov::commands
