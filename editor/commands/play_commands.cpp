// The Play menu (All, Marked, Loop) and the digit keys of every menu.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/sound/play_command.hpp"

namespace tov::commands {

void Play(Editor& editor, int mode) {
  Session& session = editor.session();
  PlayCommand(session.pc, session.keyboard, session.engine, session.heap, session.state, static_cast<PlayMode>(mode));
}

}  // namespace tov::commands
