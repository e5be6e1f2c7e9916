/*
 * Draws the two marks as vertical lines in exclusive-or mode, so the same call with unchanged
 * state erases what it drew. MarkWindowsFor picks the windows from the active window and the
 * pending redraw. DrawMarkLines then draws each chosen mark from each chosen window's top row, in
 * a colour set by whether that mark is the selected one.
 */
#include "marks.hpp"

#include "editor/platform/ega.hpp"

namespace tov {
namespace {

constexpr int kMarkHeightRows = 130;  // a mark covers rows y0 .. y0 + 130
constexpr int kWindowTopRow[2] = {0, EgaScreen::kLowerWindowTopRow};

}  // namespace

MarkWindows MarkWindowsFor(ActiveWindow active, std::uint8_t redraw_request) {
  switch (active) {
    case ActiveWindow::Upper:
      return {true, false};
    case ActiveWindow::Lower:
      return {false, true};
    case ActiveWindow::Both:
      break;
  }
  // With Both active, a request with both low bits set, or no request at all, means both windows.
  // Otherwise the upper-wave bit alone picks the upper window, and any other request picks the
  // lower.
  if ((redraw_request & 3) == 3 || redraw_request == 0) return {true, true};
  if (redraw_request & kRedrawUpperWave) return {true, false};
  return {false, true};
}

void DrawMarkLines(EgaScreen& screen, const ConfigRecord& config, const EditorState& state, int which) {
  screen.SetXorMode(true);
  const MarkWindows windows = MarkWindowsFor(state.active_window, state.redraw_request);
  for (int mark = 1; mark <= 2; ++mark) {
    if (which != 0 && which != mark) continue;
    screen.SetColour(config.colour(mark == state.selected_mark ? Colour::MarkerSelected : Colour::MarkerNotSelected));
    const int column = state.mark_column[static_cast<std::size_t>(mark)];
    for (int w = 0; w < 2; ++w) {
      if (w == 0 ? !windows.upper : !windows.lower) continue;
      screen.DrawLine(column, kWindowTopRow[w], column, kWindowTopRow[w] + kMarkHeightRows);
    }
  }
  screen.SetXorMode(false);
}

}  // namespace tov
