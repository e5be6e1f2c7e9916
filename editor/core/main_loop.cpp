/*
 * Runs the editor's session loop. Start resets the editor state, paints the screen and draws the
 * main menu and info texts; each Turn serves pending redraws, lets the mouse move a mark while no
 * key is waiting, then reads one key and dispatches its action to the command handler. Handlers
 * ask for work through two deferred sets, the redraw bits in the state and the stale info-field
 * bits, which ServeRedraw and ServeInfoFields paint and then clear. RunEditor repeats Turn until
 * exit is requested, then restores text mode.
 */
#include "main_loop.hpp"

#include "editor/commands/command_table.hpp"
#include "editor/core/command_bar.hpp"
#include "editor/core/info_lines.hpp"
#include "editor/core/prompt_line.hpp"
#include "editor/platform/devices.hpp"
#include "editor/platform/text.hpp"
#include "editor/view/loop_points.hpp"
#include "editor/view/marks.hpp"
#include "editor/view/view_math.hpp"
#include "editor/view/waveform.hpp"
#include "pc/pc.hpp"

namespace tov {

Editor::Editor(Session& session) : session_(session), screen_(session.pc) {}

void Editor::Start() {
  EditorState& state = session_.state;
  state = EditorState{};
  for (int w = 0; w < 2; ++w) ShowWholeSample(state.view[static_cast<std::size_t>(w)], heap().slot(w));
  heap().clip().upper_length = 0;

  const ConfigRecord& config = session_.config;
  screen_.SetVideoMode(session_.video_mode, config.colour(Colour::TextShadow));
  screen_.PaintBands(BandColours{config.colour(Colour::SampleBackground), config.colour(Colour::DatalineBorder),
                                 config.colour(Colour::DatalineBackground), config.colour(Colour::InfoBackground),
                                 config.colour(Colour::CommandlineBorder)});
  ShowMenu(kMainMenu);
  DrawInfoTexts(screen_, config, heap().slots());
  // Every field except the two names, which DrawInfoTexts has already written at the start of each
  // data line; ServeInfoFields then paints them at once.
  for (InfoField field : {InfoField::Editing, InfoField::MarkedBytes, InfoField::MarkedTime, InfoField::FreeMemory,
                          InfoField::BufferBytes, InfoField::BufferTime, InfoField::Volume, InfoField::Zoom}) {
    Refresh(field);
  }
  ServeInfoFields();
}

void Editor::Finish() { screen_.RestoreTextMode(); }

void Editor::Turn() {
  ServeRedraw();
  if (session_.mouse_present && session_.state.marks_shown) TrackMouse();
  KeyboardUnit& keyboard = session_.keyboard;
  // Upper-casing lets lower-case letters match the menu tables; a zero byte announces an extended
  // key whose scan code is the next byte read.
  std::uint8_t key = static_cast<std::uint8_t>(AsciiUpper(static_cast<char>(keyboard.GetKey())));
  const bool extended = key == 0;
  if (extended) key = keyboard.GetKey();
  Dispatch(ActionForKey(session_.state.current_menu, key, extended));
}

void Editor::ServeRedraw() {
  EditorState& state = session_.state;
  const std::uint8_t request = state.redraw_request;
  if (request & kRedrawUpperData) RefreshDataLine(0);
  if (request & kRedrawLowerData) RefreshDataLine(1);
  const std::uint8_t background = session_.config.colour(Colour::SampleBackground);
  if (request & kRedrawUpperWave) {
    screen_.ClearWaveArea(0, background);
    DrawWaveform(screen_, session_.config, heap().slot(0), state.view[0], 0);
    // With both windows active the marks go on only one window: the upper one when it is redrawn
    // alone, the lower one when both are.
    const bool marks_here = state.active_window == ActiveWindow::Upper ||
                            (state.active_window == ActiveWindow::Both && !(request & kRedrawLowerWave));
    if (state.marks_shown && marks_here) DrawMarks(0);
    DrawLoopOverlay(screen_, session_.config, heap().slots(), state, 0);
  }
  if (request & kRedrawLowerWave) {
    screen_.ClearWaveArea(1, background);
    DrawWaveform(screen_, session_.config, heap().slot(1), state.view[1], 1);
    if (state.marks_shown && state.active_window != ActiveWindow::Upper) DrawMarks(0);
    DrawLoopOverlay(screen_, session_.config, heap().slots(), state, 1);
  }
  state.redraw_request = 0;
  ServeInfoFields();
}

void Editor::Dispatch(const Action& action) {
  // Actions needing marks are ignored outright while the marks are hidden, with no handler call
  // and no undo record.
  if (action.needs_marks && !session_.state.marks_shown) return;
  const UndoKind undo_kind = UndoKindOf(action.command);
  // Only commands with an undo kind are bracketed by BeginCommand and EndCommand; the rest run
  // directly.
  if (undo_kind == UndoKind::None) {
    HandlerFor(action.command)(*this, action.argument);
    return;
  }
  session_.undo.BeginCommand(undo_kind, heap(), session_.state);
  HandlerFor(action.command)(*this, action.argument);
  session_.undo.EndCommand(heap());
}

void Editor::RedrawEverything() {
  RequestRedraw(kRedrawUpperWave | kRedrawLowerWave | kRedrawUpperData | kRedrawLowerData);
  for (int n = 1; n <= kLastInfoField; ++n) Refresh(static_cast<InfoField>(n));
}

void Editor::Beep() { Bell(session_.pc); }

void Editor::ShowMenu(std::uint8_t menu) {
  session_.state.current_menu = menu;
  DrawMenu(screen_, session_.config, menu);
}

InfoReadings Editor::Readings() const {
  return InfoReadings{session_.heap, session_.state, session_.engine.volume};
}

// Bit n stands for field n, with bit 0 unused: Zoom (10) sets 0x400. Nothing is drawn until
// ServeInfoFields runs.
void Editor::Refresh(InfoField field) { stale_fields_ |= static_cast<std::uint16_t>(1u << static_cast<int>(field)); }

void Editor::ServeInfoFields() {
  // Fields are served in ascending number, each with fresh readings, and all bits are cleared
  // afterwards.
  for (int n = 1; n <= kLastInfoField; ++n) {
    if ((stale_fields_ & (1u << n)) == 0) continue;
    const auto field = static_cast<InfoField>(n);
    if (field == InfoField::UpperName || field == InfoField::LowerName) {
      const int slot = field == InfoField::UpperName ? 0 : 1;
      RefreshSlotName(screen_, session_.config, heap().slot(slot), slot);
    } else {
      RefreshInfoField(screen_, session_.config, field, Readings());
    }
  }
  stale_fields_ = 0;
}

void Editor::RefreshDataLine(int slot) { tov::RefreshDataLine(screen_, session_.config, heap().slot(slot), slot); }

void Editor::DrawMarks(int which) {
  DrawMarkLines(screen_, session_.config, session_.state, which);
  Refresh(InfoField::MarkedBytes);
  Refresh(InfoField::MarkedTime);
}

std::string Editor::PromptLine(const PromptSettings& settings) {
  ServeInfoFields();
  return tov::PromptLine(screen_, session_.keyboard, session_.config, session_.state.active_window, settings);
}

std::uint8_t Editor::ActiveRedraw() const {
  return static_cast<std::uint8_t>(static_cast<int>(session_.state.active_window) + 1);
}

std::uint8_t Editor::SlotRedraw(int slot) {
  // Slot 1 shifts the upper wave and data bits left by one; only the slot's low bit counts, so
  // slot 2 acts as slot 0.
  return static_cast<std::uint8_t>((kRedrawUpperWave | kRedrawUpperData) << (slot & 1));
}

void Editor::ForgetMouseMotion() {
  if (session_.mouse_present) MouseMotionX(session_.pc);
}

// One mickey moves the mark one column; buttons and vertical motion are not
// used and no mouse cursor is shown. The marked-range fields follow each
// move. Returns without reading the key.
void Editor::TrackMouse() {
  EditorState& state = session_.state;
  // Polls until a key is waiting, making the DOS idle call each pass. Fields are served right
  // after each move because Turn does not reach ServeRedraw again until the key has been read and
  // dispatched.
  do {
    const std::int16_t motion = MouseMotionX(session_.pc);
    if (motion != 0) {
      DrawMarks(state.selected_mark);
      MoveMark(state, state.selected_mark, motion);
      DrawMarks(state.selected_mark);
      ServeInfoFields();
    }
    session_.pc.dos().IdleCall();
  } while (!session_.keyboard.KeyWaiting());
}

// Finish runs only after the loop ends, so text mode is restored once exit is requested.
void RunEditor(Session& session) {
  Editor editor(session);
  editor.Start();
  while (!editor.exit_requested()) editor.Turn();
  editor.Finish();
}

}  // namespace tov
