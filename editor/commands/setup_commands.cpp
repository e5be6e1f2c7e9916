// The Setup menu: Volume, Max volume, Type, Hertz, Envelope fix, Both, Output.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/edit/setup_ops.hpp"
#include "editor/sound/playback.hpp"

namespace tov::commands {

// Toggles the Signed flag (how the bytes are read; the bytes stay as they
// are) of the active slot, or of both slots with Both.
void Type(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) {
    for (SampleSlot& slot : editor.heap().slots()) slot.flags ^= kSigned;
    editor.RequestRedraw(Editor::SlotRedraw(0) | Editor::SlotRedraw(1));
    return;
  }
  const int w = SlotOf(editor.state().active_window);
  editor.heap().slot(w).flags ^= kSigned;
  editor.RequestRedraw(Editor::SlotRedraw(w));
}

void Both(Editor& editor, int) {
  EditorState& state = editor.state();
  if (state.marks_shown) editor.DrawMarks(0);
  state.active_window = ActiveWindow::Both;
  if (state.marks_shown) editor.DrawMarks(0);
  editor.Refresh(InfoField::Editing);
}


// --- Volume, Max volume, Hertz, Envelope fix ---------------------------------
//
// Settings only: the playback volume, a slot's rate, the envelope view's
// level. An empty or out-of-range answer leaves the setting as it was,
// without a beep; the window that showed the question is redrawn either way.

namespace {

std::string AskSetting(Editor& editor, std::string prompt, std::string default_answer, std::uint8_t max_length) {
  return editor.PromptLine(PromptSettings{true, true, false, max_length, std::move(prompt), std::move(default_answer)});
}

// The window that showed the question box, with its data line.
std::uint8_t PromptWindowRedraw(Editor& editor) {
  return Editor::SlotRedraw(SlotOf(editor.state().active_window));
}

}  // namespace

void Volume(Editor& editor, int) {
  SoundEngine& engine = editor.session().engine;
  if (const auto volume = VolumeAnswer(AskSetting(editor, "Volume: ", std::to_string(engine.volume), 3))) {
    BuildVolumeTable(engine, *volume);
  }
  editor.RequestRedraw(PromptWindowRedraw(editor));
  editor.Refresh(InfoField::Volume);
}

// Brings the loudest byte of the active sample (the louder of the two with
// Both) to full scale. A sample whose bytes all lie on one side of silence
// uses the one distance there is; pure silence keeps the volume.
void MaxVolume(Editor& editor, int) {
  SampleHeap& heap = editor.heap();
  std::uint32_t peak = 0;
  editor.ForActiveSlots([&](int w) {
    peak = std::max(peak, PeakDistance(PeakScan(heap.Bytes(w), heap.slot(w).SignValue())));
  });
  if (const auto volume = MaxVolumeForPeak(peak)) {
    BuildVolumeTable(editor.session().engine, *volume);
    editor.Refresh(InfoField::Volume);
  }
}

// Sets the rate of the active slot (both with Both); the bytes stay as they
// are, so the sample plays faster or slower.
void Hertz(Editor& editor, int) {
  EditorState& state = editor.state();
  const bool both = state.active_window == ActiveWindow::Both;
  const SampleSlot& active = editor.heap().slot(SlotOf(state.active_window));
  if (const auto rate = DigirateAnswer(AskSetting(editor, "Digirate: ", std::to_string(active.rate), 5))) {
    editor.ForActiveSlots([&](int w) { editor.heap().slot(w).rate = *rate; });
  }
  // With Both: the upper waveform (which held the box) and both data lines.
  editor.RequestRedraw(both ? kRedrawUpperWave | kRedrawUpperData | kRedrawLowerData : PromptWindowRedraw(editor));
  if (state.marks_shown) editor.Refresh(InfoField::MarkedTime);
  editor.Refresh(InfoField::BufferTime);
}

void EnvelopeFix(Editor& editor, int) {
  EditorState& state = editor.state();
  const std::string answer = AskSetting(editor, "Envelope fix: ", std::to_string(state.envelope_fix), 1);
  if (const auto level = EnvelopeFixAnswer(answer)) {
    state.envelope_fix = *level;
  }
  editor.RequestRedraw(PromptWindowRedraw(editor));
}

// ---- Output -------------------------------------------------------------

namespace {

// Starts the card at the settings record's address and IRQ and makes it the
// output; without a card the internal speaker is selected. Returns the
// OutputDevice now in use.
std::uint8_t SelectSoundBlaster(Editor& editor) {
  Session& session = editor.session();
  if (session.sb_driver.StartCard(session.pc, session.engine, session.config.sb_port, session.config.sb_irq) == 0) {
    SetOutputPort(session.engine, kSoundBlasterPort);
    return kDeviceSoundBlaster;
  }
  SetOutputPort(session.engine, kSpeakerPort);
  return kDeviceSpeaker;
}

// The DAC on printer port LPT1..LPT4; a port the BIOS table lists as 0 (no
// such port) selects the internal speaker, as on the command line.
std::uint8_t SelectPrinterPortDac(Editor& editor, int lpt_number) {
  const std::uint16_t port = PrinterPort(editor.pc(), lpt_number);
  SetOutputPort(editor.session().engine, port == 0 ? kSpeakerPort : port);
  return port == 0 ? kDeviceSpeaker : static_cast<std::uint8_t>(lpt_number);
}

}  // namespace

// Switches the output while editing: "I" the internal speaker, "1".."4" the
// DAC on LPT1..LPT4, "S" the Sound Blaster (the speaker when no card
// answers). The card, when it was the output, is stopped before the question;
// an answer that names no device (empty, Esc, any other character) starts it
// again, so the output keeps working as it was.
void Output(Editor& editor, int) {
  Session& session = editor.session();
  const bool card_was_output = session.engine.output_class == OutputClass::SoundBlaster;
  if (card_was_output) session.sb_driver.StopCard(session.pc);
  const std::string answer = editor.PromptLine(PromptSettings{
      .upper_case = true, .max_length = 1, .prompt = "I=Internal, 1..4=XEMA in LPTx, S=Sound Blaster: ",
      .default_answer = ""});
  const char choice = answer.empty() ? '\0' : answer[0];
  if (choice == 'I') {
    SetOutputPort(session.engine, kSpeakerPort);
    session.output_device = kDeviceSpeaker;
  } else if (choice >= '1' && choice <= '4') {
    session.output_device = SelectPrinterPortDac(editor, choice - '0');
  } else if (choice == 'S' || card_was_output) {
    session.output_device = SelectSoundBlaster(editor);
  }
  editor.RequestRedraw(Editor::SlotRedraw(SlotOf(editor.state().active_window)));
}

}  // namespace tov::commands
