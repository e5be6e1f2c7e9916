#pragma once
// The command table: which handler carries out each command of the key
// dispatch (command_keys.hpp). Handlers are grouped one file per menu
// (commands.hpp lists them); adding a command means writing its handler in
// its menu's file and pointing its row of the table at it.
#include "editor/core/command_keys.hpp"
#include "editor/core/undo_history.hpp"

namespace tov {

class Editor;

// A command handler: runs one command on the editor. `argument` is the
// key binding's argument (menu number, play mode, columns); most commands
// ignore it. A handler that cannot act calls editor.Beep() and changes
// nothing.
using CommandHandler = void (*)(Editor& editor, int argument);

// The handler of `command`; every command has one.
CommandHandler HandlerFor(Command command);

// How the editor keeps `command`'s changes for undo: None for the commands
// that never change the samples (views, marks, menus, playing, settings of
// the run, saving, undo and redo themselves); Frame for those that change
// records only (Type, Hertz, cLear, the loop commands); Edits for those whose
// handlers report each change they make (Back, Zero, Two2one, Add space,
// cUt, Copy, Paste, Delete); Image for every other command, and every
// command added later.
UndoKind UndoKindOf(Command command);

}  // namespace tov
