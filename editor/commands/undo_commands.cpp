// Ctrl-Z and Ctrl-Y: undo and redo of the changes to the samples. The menu,
// the marks shown or hidden, the active window, the volume and the output
// stay as they are; everything else of the step comes back, and the whole
// screen below the command bar is drawn again.
#include <utility>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/undo_history.hpp"

namespace tov::commands {
namespace {

void Restore(Editor& editor, UndoSnapshot snapshot) {
  RestoreSnapshot(snapshot, editor.heap(), editor.state());
  editor.session().undo.Discard(std::move(snapshot));
  editor.RedrawEverything();
}

}  // namespace

void Undo(Editor& editor, int) {
  UndoHistory& history = editor.session().undo;
  if (history.undo_depth() == 0) {
    editor.Beep();
    return;
  }
  Restore(editor, *history.Undo(history.Snapshot(editor.heap(), editor.state())));
}

void Redo(Editor& editor, int) {
  UndoHistory& history = editor.session().undo;
  if (history.redo_depth() == 0) {
    editor.Beep();
    return;
  }
  Restore(editor, *history.Redo(history.Snapshot(editor.heap(), editor.state())));
}

}  // namespace tov::commands
