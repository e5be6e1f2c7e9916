#include "main_loop.hpp"

#include "editor/core/command_bar.hpp"
#include "editor/core/context.hpp"
#include "editor/core/info_lines.hpp"
#include "editor/core/prompt_line.hpp"
#include "editor/platform/devices.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/sound/play_command.hpp"
#include "editor/view/marks.hpp"
#include "editor/view/view_math.hpp"
#include "editor/view/waveform.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

// The envelope view needs more than this many bytes in a slot.
constexpr std::int32_t kEnvelopeMinimumBytes = 300;

char AsciiUpper(std::uint8_t c) {
  return static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

}  // namespace

Editor::Editor(const EditorParts& parts) : parts_(parts), screen_(parts.pc) {}

void Editor::Start() {
  EditorState& state = parts_.state;
  state = EditorState{};
  for (int w = 0; w < 2; ++w) {
    ShowWholeSample(state.view[static_cast<std::size_t>(w)], parts_.slots.slot[static_cast<std::size_t>(w)]);
  }
  parts_.clip.upper_length = 0;

  const ConfigRecord& config = parts_.config;
  screen_.SetVideoMode(parts_.video_mode, config.colour(Colour::TextShadow));
  screen_.PaintBands(BandColours{config.colour(Colour::SampleBackground), config.colour(Colour::DatalineBorder),
                                 config.colour(Colour::DatalineBackground), config.colour(Colour::InfoBackground),
                                 config.colour(Colour::CommandlineBorder)});
  ShowMenu(kMainMenu);
  DrawInfoTexts(screen_, config, parts_.slots);
  for (int field : {1, 2, 3, 4, 5, 6, 9, 10}) RefreshInfoField(field);
}

void Editor::Finish() { screen_.RestoreTextMode(); }

void Editor::Turn() {
  ServeRedraw();
  if (parts_.mouse_present && parts_.state.marks_shown) TrackMouse();
  std::uint8_t key = static_cast<std::uint8_t>(AsciiUpper(parts_.keyboard.GetKey()));
  const bool extended = key == 0;
  if (extended) key = parts_.keyboard.GetKey();
  Dispatch(ActionForKey(parts_.state.current_menu, key, extended));
}

void Editor::ServeRedraw() {
  EditorState& state = parts_.state;
  const std::uint8_t request = state.redraw_request;
  if (request == 0) return;
  if (request & kRedrawUpperData) RefreshDataLine(0);
  if (request & kRedrawLowerData) RefreshDataLine(1);
  const std::uint8_t background = parts_.config.colour(Colour::SampleBackground);
  if (request & kRedrawUpperWave) {
    screen_.ClearWaveArea(0, background);
    DrawWaveform(screen_, parts_.config, parts_.slots.slot[0], state.view[0], 0);
    const bool marks_here = state.active_window == ActiveWindow::Upper ||
                            (state.active_window == ActiveWindow::Both && !(request & kRedrawLowerWave));
    if (state.marks_shown && marks_here) DrawMarks(0);
  }
  if (request & kRedrawLowerWave) {
    screen_.ClearWaveArea(1, background);
    DrawWaveform(screen_, parts_.config, parts_.slots.slot[1], state.view[1], 1);
    if (state.marks_shown && state.active_window != ActiveWindow::Upper) DrawMarks(0);
  }
  state.redraw_request = 0;
}

void Editor::Dispatch(const Action& action) {
  EditorState& state = parts_.state;
  if (action.needs_marks && !state.marks_shown) return;
  switch (action.command) {
    case Command::None: break;
    case Command::ShowMenu: ShowMenu(static_cast<std::uint8_t>(action.argument)); break;
    case Command::MainMenu:
      if (state.current_menu != kMainMenu) ShowMenu(kMainMenu);
      break;
    case Command::ToggleMarking: ToggleMarking(); break;
    case Command::OtherMark: SelectOtherMark(); break;
    case Command::SwitchWindow: SwitchWindow(); break;
    case Command::MoveOrScroll: MoveOrScroll(action.argument); break;
    case Command::Play:
      PlayCommand(parts_.pc, parts_.keyboard, parts_.engine, parts_.slots, state,
                  static_cast<std::uint8_t>(action.argument));
      break;
    case Command::Exit: state.exit_requested = true; break;
    case Command::ZoomIn: ZoomInCommand(); break;
    case Command::ZoomHalf: ZoomHalfCommand(); break;
    case Command::ZoomOut: ZoomOutCommand(); break;
    case Command::ZoomAll: ZoomAllCommand(); break;
    case Command::Screen: ScreenCommand(); break;
    case Command::Envelope: EnvelopeCommand(state.active_window == ActiveWindow::Both); break;
    case Command::EnvelopeBoth: EnvelopeCommand(true); break;
    case Command::Type: TypeCommand(); break;
    case Command::Both: BothCommand(); break;
    case Command::Save: SaveCommand(); break;
    case Command::Record: RecordCommand(); break;
    // The commands below change samples, files and settings; each is bound
    // here as it is built and does nothing until then.
    case Command::Load:
    case Command::Back:
    case Command::Zero:
    case Command::Echo:
    case Command::Two2one:
    case Command::One2two:
    case Command::Swap:
    case Command::AddSpace:
    case Command::Resample:
    case Command::Volume:
    case Command::MaxVolume:
    case Command::Hertz:
    case Command::EnvelopeFix:
    case Command::Output:
    case Command::Cut:
    case Command::Copy:
    case Command::Paste:
    case Command::Over:
    case Command::Delete:
    case Command::Clear:
    case Command::LoopOnOff:
    case Command::MarkBegin:
    case Command::MarkEnd:
    case Command::SeekForward:
    case Command::SeekBackward:
      break;
  }
}

void Editor::ShowMenu(std::uint8_t menu) {
  parts_.state.current_menu = menu;
  DrawMenu(screen_, parts_.config, menu);
}

InfoReadings Editor::Readings() const {
  return InfoReadings{parts_.slots, parts_.clip, parts_.state, parts_.engine.volume, parts_.memory_top};
}

void Editor::RefreshInfoField(int field) { tov::RefreshInfoField(screen_, parts_.config, field, Readings()); }

void Editor::RefreshSlotName(int slot) {
  tov::RefreshSlotName(screen_, parts_.config, parts_.slots.slot[static_cast<std::size_t>(slot)], slot);
}

void Editor::RefreshDataLine(int slot) {
  tov::RefreshDataLine(screen_, parts_.config, parts_.slots.slot[static_cast<std::size_t>(slot)], slot);
}

void Editor::DrawMarks(int which) {
  DrawMarkLines(screen_, parts_.config, parts_.state, which);
  RefreshInfoField(2);
  RefreshInfoField(3);
}

std::string Editor::PromptLine(const PromptSettings& settings) {
  return tov::PromptLine(screen_, parts_.keyboard, parts_.config, parts_.state.active_window, settings);
}

template <typename Operation>
void Editor::ForActiveWindows(Operation operation) {
  const int first = SlotOf(parts_.state.active_window);
  operation(first);
  if (parts_.state.active_window == ActiveWindow::Both) operation(1);
}

std::uint8_t Editor::ActiveRedraw() const {
  return static_cast<std::uint8_t>(static_cast<int>(parts_.state.active_window) + 1);
}

void Editor::ZoomInCommand() {
  ForActiveWindows([&](int w) { ZoomIn(parts_.state, parts_.slots.slot[static_cast<std::size_t>(w)], w); });
  FinishZoom(true);
}

void Editor::ZoomHalfCommand() {
  ForActiveWindows([&](int w) {
    ZoomHalf(parts_.state.view[static_cast<std::size_t>(w)], parts_.slots.slot[static_cast<std::size_t>(w)]);
  });
  FinishZoom(true);
}

void Editor::ZoomOutCommand() {
  ForActiveWindows([&](int w) {
    ZoomOut(parts_.state.view[static_cast<std::size_t>(w)], parts_.slots.slot[static_cast<std::size_t>(w)]);
  });
  FinishZoom(false);
}

// After a zoom: the marks go back to the window's edges when the zoom was
// taken from them, the active window is redrawn and the marked range, time
// and zoom readouts follow.
void Editor::FinishZoom(bool marks_to_edges) {
  EditorState& state = parts_.state;
  if (marks_to_edges) {
    state.mark_column[1] = 0;
    state.mark_column[2] = kLastColumn;
  }
  state.redraw_request = ActiveRedraw();
  for (int field : {2, 3, 10}) RefreshInfoField(field);
}

void Editor::ZoomAllCommand() {
  EditorState& state = parts_.state;
  ShowMarksAtWindowEdges();
  ForActiveWindows([&](int w) {
    ShowWholeSample(state.view[static_cast<std::size_t>(w)], parts_.slots.slot[static_cast<std::size_t>(w)]);
  });
  state.redraw_request = ActiveRedraw();
  RefreshInfoField(10);
  DrawMarks(0);
}

void Editor::ScreenCommand() {
  ShowMarksAtWindowEdges();
  DrawMarks(0);
}

// Takes the marks (erased if they were shown) to the two edges of the window
// and turns marking on; the caller draws them once its view is settled.
void Editor::ShowMarksAtWindowEdges() {
  EditorState& state = parts_.state;
  if (state.marks_shown) DrawMarks(0);
  else ForgetMouseMotion();
  state.marks_shown = true;
  state.mark_column[1] = 0;
  state.mark_column[2] = kLastColumn;
}

void Editor::ToggleMarking() {
  parts_.state.marks_shown = !parts_.state.marks_shown;
  if (parts_.state.marks_shown) ForgetMouseMotion();
  DrawMarks(0);
}

void Editor::ForgetMouseMotion() {
  if (parts_.mouse_present) MouseMotionX(parts_.pc);
}

void Editor::SelectOtherMark() {
  EditorState& state = parts_.state;
  if (!state.marks_shown) return;
  DrawMarks(0);
  state.selected_mark = static_cast<std::uint8_t>(3 - state.selected_mark);
  DrawMarks(0);
}

void Editor::MoveOrScroll(int columns) {
  EditorState& state = parts_.state;
  if (state.marks_shown) {
    DrawMarks(state.selected_mark);
    MoveMark(state, state.selected_mark, columns);
    DrawMarks(state.selected_mark);
    return;
  }
  ForActiveWindows([&](int w) {
    ScrollView(state.view[static_cast<std::size_t>(w)], parts_.slots.slot[static_cast<std::size_t>(w)], columns);
  });
  state.redraw_request = ActiveRedraw();
}

void Editor::TypeCommand() {
  EditorState& state = parts_.state;
  if (state.active_window == ActiveWindow::Both) {
    for (SampleSlot& slot : parts_.slots.slot) slot.flags ^= kSigned;
    state.redraw_request = kRedrawUpperWave | kRedrawLowerWave | kRedrawUpperData | kRedrawLowerData;
    return;
  }
  const int w = SlotOf(state.active_window);
  parts_.slots.slot[static_cast<std::size_t>(w)].flags ^= kSigned;
  state.redraw_request = static_cast<std::uint8_t>((kRedrawUpperWave | kRedrawUpperData) << w);
}

void Editor::BothCommand() {
  EditorState& state = parts_.state;
  if (state.marks_shown) DrawMarks(0);
  state.active_window = ActiveWindow::Both;
  if (state.marks_shown) DrawMarks(0);
  RefreshInfoField(1);
}

void Editor::SwitchWindow() {
  EditorState& state = parts_.state;
  if (state.marks_shown) DrawMarks(0);
  state.active_window = static_cast<ActiveWindow>((static_cast<int>(state.active_window) + 1) & 1);
  if (state.marks_shown) {
    DrawMarks(0);
    RefreshInfoField(6);
  }
  RefreshInfoField(1);
  RefreshInfoField(10);
}

void Editor::EnvelopeCommand(bool both_slots) {
  const auto long_enough = [&](int s) {
    return parts_.slots.slot[static_cast<std::size_t>(s)].length > kEnvelopeMinimumBytes;
  };
  const bool possible = both_slots ? long_enough(0) && long_enough(1) : long_enough(SlotOf(parts_.state.active_window));
  if (!possible) Bell(parts_.pc);
  // The envelope view itself is bound here when it is built.
}

void Editor::SaveCommand() {
  if (parts_.state.active_window == ActiveWindow::Both) {
    Bell(parts_.pc);
    return;
  }
  // The file writer is bound here when it is built.
  parts_.state.redraw_request = ActiveRedraw();
}

void Editor::RecordCommand() {
  if (parts_.state.active_window == ActiveWindow::Both) Bell(parts_.pc);
  // Recording is bound here when it is built.
}

// One mickey moves the mark one column; buttons and vertical motion are not
// used and no mouse cursor is shown. Returns without reading the key.
void Editor::TrackMouse() {
  EditorState& state = parts_.state;
  do {
    const std::int16_t motion = MouseMotionX(parts_.pc);
    if (motion != 0) {
      DrawMarks(state.selected_mark);
      MoveMark(state, state.selected_mark, motion);
      DrawMarks(state.selected_mark);
    }
    parts_.pc.dos().IdleCall();
  } while (!parts_.keyboard.KeyWaiting());
}

void RunEditor(const EditorParts& parts) {
  Editor editor(parts);
  editor.Start();
  while (!editor.exit_requested()) editor.Turn();
  editor.Finish();
}

}  // namespace tov

namespace tov {

void RunEditor(EditorContext& tov, KeyboardUnit& keyboard) {
  RunEditor(EditorParts{tov.pc, keyboard, tov.config, tov.slots, tov.clip, tov.state, tov.engine, tov.memory_top,
                        tov.mouse_present, tov.video_mode});
}

}  // namespace tov
