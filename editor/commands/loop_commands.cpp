// The Loop menu: On/off, mark Begin, mark End, seek Forward, Seek backward.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Not built yet: the keys do nothing.
void LoopOnOffNotBuilt(Editor&, int) {}
void MarkBeginNotBuilt(Editor&, int) {}
void MarkEndNotBuilt(Editor&, int) {}
void SeekForwardNotBuilt(Editor&, int) {}
void SeekBackwardNotBuilt(Editor&, int) {}

}  // namespace tov::commands
