// The Digitize menu: Record.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Refused with Both. Recording itself is not built yet.
void Record(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) editor.Beep();
}

}  // namespace tov::commands
