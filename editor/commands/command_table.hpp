#pragma once
// The command table: which handler carries out each command of the key
// dispatch (command_keys.hpp). Handlers are grouped one file per menu
// (commands.hpp lists them); adding a command means writing its handler in
// its menu's file and pointing its row of the table at it.
#include "editor/core/command_keys.hpp"

namespace tov {

class Editor;

// A command handler: runs one command on the editor. `argument` is the
// key binding's argument (menu number, play mode, columns); most commands
// ignore it. A handler that cannot act calls editor.Beep() and changes
// nothing.
using CommandHandler = void (*)(Editor& editor, int argument);

// The handler of `command`; every command has one.
CommandHandler HandlerFor(Command command);

// False for the commands that never change the samples (views, marks, menus,
// playing, settings of the run, saving, undo and redo themselves): the
// editor takes no undo snapshot around them. Every other command, and every
// command added later, is watched.
bool MayChangeSamples(Command command);

}  // namespace tov
