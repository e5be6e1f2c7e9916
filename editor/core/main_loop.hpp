#pragma once
// The interactive editor: the screen with both windows, the data lines, the
// info band and the command bar; the key dispatch through the command table
// (editor/commands/); and the services that the command handlers use.
//
// How a handler reaches things (see editor/README.md, "Adding a command"):
//   editor.heap()         sample memory: slots, loop points, paste buffer, moves
//   editor.state()        views, marks, active window, menu, envelope fix
//   editor.session()      everything else of the run (settings, sound, driver)
//   editor.Beep()         the refusal: one beep, and the handler changes nothing
//   editor.RequestRedraw  waveform and data-line redraws, served by the loop
//   editor.Refresh        an info field (or slot name) to draw again
//   editor.PromptLine     the question box over the active window
#include <cstdint>
#include <string>

#include "editor/core/command_keys.hpp"
#include "editor/core/info_text.hpp"
#include "editor/core/model.hpp"
#include "editor/core/prompt_answer.hpp"
#include "editor/core/session.hpp"
#include "editor/platform/ega.hpp"

namespace tov {

class Editor {
 public:
  explicit Editor(Session& session);

  // Initialises the editor state, sets the graphics mode and draws the fixed
  // screen.
  void Start();
  // One turn of the main loop: serve the screen, follow the mouse while the
  // marks are shown, read one key and dispatch it.
  void Turn();
  bool exit_requested() const { return session_.state.exit_requested; }
  void RequestExit() { session_.state.exit_requested = true; }
  // Restores the 80x25 text mode.
  void Finish();

  // Runs the handler of the action's command (the table of
  // editor/commands/command_table.hpp); a command that needs the marks does
  // nothing while they are hidden. A command that changed the samples leaves
  // an undo step (undo_history.hpp).
  void Dispatch(const Action& action);
  // Brings the screen up to date, in the main loop's order: the data lines
  // (upper, lower), the waveforms with their marks and loop overlays (upper,
  // lower), then the info fields marked for a refresh, in field order. Clears both requests.
  void ServeRedraw();

  // What the handlers work on.
  Session& session() { return session_; }
  SampleHeap& heap() { return session_.heap; }
  EditorState& state() { return session_.state; }
  pc::Pc& pc() { return session_.pc; }
  EgaScreen& screen() { return screen_; }

  // Services for the handlers.
  void Beep();
  // Both windows, both data lines and every info field, at the next serve.
  void RedrawEverything();
  void ShowMenu(std::uint8_t menu);
  // Marks an info field (or a slot's name area) to be drawn again with its
  // current value when the loop serves the screen. Fields not marked keep
  // the text they show.
  void Refresh(InfoField field);
  // Adds redraw bits (kRedrawUpperWave, ...; see ActiveRedraw and SlotRedraw).
  void RequestRedraw(std::uint8_t bits) { session_.state.redraw_request |= bits; }
  // The waveform of the active window (both for Both): ActiveWindow + 1.
  std::uint8_t ActiveRedraw() const;
  // Waveform and data line of one slot: 5 shifted left by the slot number.
  static std::uint8_t SlotRedraw(int slot);
  // Draws (or, drawn again, erases) both marks (0) or mark 1 or 2, and marks
  // the marked-range fields for a refresh.
  void DrawMarks(int which);
  // Asks one question in the box over the active window (the info fields
  // are brought up to date first); empty after Esc.
  std::string PromptLine(const PromptSettings& settings);
  // Runs `operation(slot)` on the active window's slot, then on the lower
  // slot too when the active window is Both.
  template <typename Operation>
  void ForActiveSlots(Operation operation) {
    operation(SlotOf(session_.state.active_window));
    if (session_.state.active_window == ActiveWindow::Both) operation(1);
  }
  // The mouse follows the selected mark only while the marks are shown. The
  // driver's counter keeps the motion since it was last read, so the motion
  // made while they were hidden is read away when they appear: it moves
  // nothing.
  void ForgetMouseMotion();

 private:
  InfoReadings Readings() const;
  void ServeInfoFields();
  void RefreshDataLine(int slot);
  void TrackMouse();

  Session& session_;
  EgaScreen screen_;
  std::uint16_t stale_fields_ = 0;  // bit n: info field n
};

// Runs the editor until File > Exit and returns with the text mode restored.
void RunEditor(Session& session);

}  // namespace tov
