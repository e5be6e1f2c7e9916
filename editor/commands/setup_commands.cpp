// The Setup menu: Volume, Max volume, Type, Hertz, Envelope fix, Both, Output.
#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/sound/playback.hpp"

namespace tov::commands {

// Not built yet: the keys do nothing.
void VolumeNotBuilt(Editor&, int) {}
void MaxVolumeNotBuilt(Editor&, int) {}
void HertzNotBuilt(Editor&, int) {}
void EnvelopeFixNotBuilt(Editor&, int) {}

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
