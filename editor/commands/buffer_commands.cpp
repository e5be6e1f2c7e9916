// The Buffer menu: cUt, Copy, Paste, Over, Delete, cLear (and the "-", "*"
// and "+" keys of every menu).
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"

namespace tov::commands {

// Not built yet: the keys do nothing.
void CutNotBuilt(Editor&, int) {}
void CopyNotBuilt(Editor&, int) {}
void PasteNotBuilt(Editor&, int) {}
void OverNotBuilt(Editor&, int) {}
void DeleteNotBuilt(Editor&, int) {}
void ClearNotBuilt(Editor&, int) {}

}  // namespace tov::commands
