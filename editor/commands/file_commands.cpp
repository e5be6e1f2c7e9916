// The File menu: Load, Save, Exit.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Not built yet: the key does nothing.
void LoadNotBuilt(Editor&, int) {}

// Refused with Both. The file writer is not built yet: the command only
// redraws the active window, as it does after writing.
void Save(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) {
    editor.Beep();
    return;
  }
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Exit(Editor& editor, int) { editor.RequestExit(); }

}  // namespace tov::commands
