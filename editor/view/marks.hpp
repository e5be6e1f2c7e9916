#pragma once
// The two marks: vertical lines drawn by exclusive-or at their columns, so
// that drawing a mark again removes it.
#include <cstdint>

#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"

namespace tov {

class EgaScreen;

struct MarkWindows {
  bool upper = false;
  bool lower = false;
  friend constexpr bool operator==(const MarkWindows&, const MarkWindows&) = default;
};

// The windows that get the marks. With Both, the pending redraw decides:
// while the main loop redraws just one window only that one is drawn into,
// so the other window's marks stay as they are.
MarkWindows MarkWindowsFor(ActiveWindow active, std::uint8_t redraw_request);

// Draws mark 1 and 2 (which = 0) or only mark `which` into the windows above,
// the selected mark in "Marker selected", the other in "Marker not selected".
// Leaves the screen in the replace mode.
void DrawMarkLines(EgaScreen& screen, const ConfigRecord& config, const EditorState& state, int which);

}  // namespace tov
