#pragma once
// The interactive editor: the screen with both windows, the data lines, the
// info band and the command bar; the key dispatch; and the services that the
// commands use (redraw requests, info fields, marks, the question box).
#include <cstdint>
#include <string>

#include "editor/core/command_keys.hpp"
#include "editor/core/config_record.hpp"
#include "editor/core/info_text.hpp"
#include "editor/core/model.hpp"
#include "editor/core/prompt_answer.hpp"
#include "editor/platform/ega.hpp"
#include "editor/sound/playback.hpp"

namespace pc {
class Pc;
}

namespace tov {

class KeyboardUnit;
struct EditorContext;

// What start-up hands to the editor; the editor keeps references.
struct EditorParts {
  pc::Pc& pc;
  KeyboardUnit& keyboard;
  ConfigRecord& config;
  SampleSlots& slots;
  ClipBuffer& clip;
  EditorState& state;
  SoundEngine& engine;
  std::uint32_t memory_top = 0;  // linear address of the end of owned memory
  bool mouse_present = false;
  std::uint8_t video_mode = kModeColourGraphics;
};

class Editor {
 public:
  explicit Editor(const EditorParts& parts);

  // Initialises the editor state, sets the graphics mode and draws the fixed
  // screen.
  void Start();
  // One turn of the main loop: serve the redraw request, follow the mouse
  // while the marks are shown, read one key and dispatch it.
  void Turn();
  bool exit_requested() const { return parts_.state.exit_requested; }
  // Restores the 80x25 text mode.
  void Finish();

  // Runs the action bound to a key (used by Turn; open for tests and for
  // commands that forward a key).
  void Dispatch(const Action& action);
  // Serves and clears the redraw request.
  void ServeRedraw();

  // Services for the commands.
  void ShowMenu(std::uint8_t menu);
  void RefreshInfoField(int field);
  void RefreshSlotName(int slot);
  void RefreshDataLine(int slot);
  // Draws (or, drawn again, erases) both marks (0) or mark 1 or 2, then
  // refreshes info fields 2 and 3.
  void DrawMarks(int which);
  std::string PromptLine(const PromptSettings& settings);

  EgaScreen& screen() { return screen_; }
  const EditorParts& parts() const { return parts_; }

 private:
  InfoReadings Readings() const;
  // The windows a per-window command works on: the active one, and the lower
  // one as well for Both.
  template <typename Operation>
  void ForActiveWindows(Operation operation);
  std::uint8_t ActiveRedraw() const;

  void ZoomInCommand();
  void ZoomHalfCommand();
  void ZoomOutCommand();
  void FinishZoom(bool marks_to_edges);
  void ZoomAllCommand();
  void ScreenCommand();
  void ShowMarksAtWindowEdges();
  void ToggleMarking();
  void SelectOtherMark();
  void MoveOrScroll(int columns);
  void TypeCommand();
  void BothCommand();
  void SwitchWindow();
  void EnvelopeCommand(bool both_slots);
  void SaveCommand();
  void RecordCommand();
  // The mouse follows the selected mark only while the marks are shown. The
  // driver's counter keeps the motion since it was last read, so the motion
  // made while they were hidden is read away when they appear: it moves
  // nothing.
  void ForgetMouseMotion();
  void TrackMouse();

  EditorParts parts_;
  EgaScreen screen_;
};

// Runs the editor until File > Exit and returns with the text mode restored.
void RunEditor(const EditorParts& parts);
// The same on tov's run context.
void RunEditor(EditorContext& tov, KeyboardUnit& keyboard);

}  // namespace tov
