// The Mix menu: Back, Zero, Echo, Two2one, One2two, sWap, Add space,
// Resample.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Not built yet: the keys do nothing.
void BackNotBuilt(Editor&, int) {}
void ZeroNotBuilt(Editor&, int) {}
void EchoNotBuilt(Editor&, int) {}
void Two2oneNotBuilt(Editor&, int) {}
void One2twoNotBuilt(Editor&, int) {}
void SwapNotBuilt(Editor&, int) {}
void AddSpaceNotBuilt(Editor&, int) {}
void ResampleNotBuilt(Editor&, int) {}

}  // namespace tov::commands
