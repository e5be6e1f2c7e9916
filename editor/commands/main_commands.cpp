// The Main menu's marking switch and the keys of every menu: menus, Esc and
// Enter, Tab, Space, and the cursor keys.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {

void ShowMenu(Editor& editor, int menu) { editor.ShowMenu(static_cast<std::uint8_t>(menu)); }

void MainMenu(Editor& editor, int) {
  if (editor.state().current_menu != kMainMenu) editor.ShowMenu(kMainMenu);
}

void ToggleMarking(Editor& editor, int) {
  EditorState& state = editor.state();
  state.marks_shown = !state.marks_shown;
  if (state.marks_shown) editor.ForgetMouseMotion();
  editor.DrawMarks(0);
}

void OtherMark(Editor& editor, int) {
  EditorState& state = editor.state();
  if (!state.marks_shown) return;
  editor.DrawMarks(0);
  state.selected_mark = static_cast<std::uint8_t>(3 - state.selected_mark);
  editor.DrawMarks(0);
}

// Upper -> Lower -> Upper, and Both -> Lower.
void SwitchWindow(Editor& editor, int) {
  EditorState& state = editor.state();
  if (state.marks_shown) editor.DrawMarks(0);
  state.active_window = static_cast<ActiveWindow>((static_cast<int>(state.active_window) + 1) & 1);
  if (state.marks_shown) {
    editor.DrawMarks(0);
    editor.Refresh(InfoField::BufferTime);
  }
  editor.Refresh(InfoField::Editing);
  editor.Refresh(InfoField::Zoom);
}

// With the marks shown the selected mark moves; otherwise the view scrolls.
void MoveOrScroll(Editor& editor, int columns) {
  EditorState& state = editor.state();
  if (state.marks_shown) {
    editor.DrawMarks(state.selected_mark);
    MoveMark(state, state.selected_mark, columns);
    editor.DrawMarks(state.selected_mark);
    return;
  }
  editor.ForActiveSlots(
      [&](int w) { ScrollView(state.view[static_cast<std::size_t>(w)], editor.heap().slot(w), columns); });
  editor.RequestRedraw(editor.ActiveRedraw());
}

}  // namespace tov::commands
