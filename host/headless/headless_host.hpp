#pragma once
// The headless host: no window, no sound card, no wall clock. The program
// runs on virtual time as fast as it can; input comes from a key script and
// output goes to files. This is the automation interface of the editor.
//
// Environment (the editor's names; another program reads the same with its
// own prefix, for example VANTOV_KEYS):
//   TOV_KEYS=script      keys, waits, mouse motion and screenshots (key_script.hpp)
//   TOV_SCREEN_OUT=FILE  the last graphics screen as PNG, written when the
//                        program leaves graphics mode or ends (the text
//                        screen, drawn with the 8x8 font, when it never
//                        showed graphics); for a text program the text dump
//                        of its last text screen, written at its end
//                        (screen_out.hpp)
//   TOV_AUDIO_OUT=FILE   all sound output as 16-bit mono WAV at 44100 Hz, in
//                        virtual time from the start of the program
//   TOV_AUDIO_IN=FILE    a WAV file (any common rate and format) as the
//                        Sound Blaster's line in; it runs only while the card
//                        records and is silence after its end (silence when
//                        not given)
//
// For a text program (the shell) the screenshots of shot:FILE are text dumps
// (text_dump.hpp) instead of PNG images.
//
// When the script is used up (the program has taken its last key) and the
// program waits for a key again, the host ends the program with exit code 9 and a line on standard error. A script that
// cannot be understood, or a screenshot that cannot be written, ends it with
// exit code 8 and a line on standard error; so does an audio file that cannot
// be read or written.
#include <cstdint>
#include <optional>
#include <string>

#include "host/key_script.hpp"
#include "host/screen_out.hpp"
#include "host/wav_file.hpp"
#include "pc/host_link.hpp"

namespace host {

inline constexpr int kExitScriptUsedUp = 9;
inline constexpr int kExitAutomationError = 8;

struct HeadlessOptions {
  std::string keys;        // TOV_KEYS
  std::string screen_out;  // TOV_SCREEN_OUT
  std::string audio_out;   // TOV_AUDIO_OUT
  std::string audio_in;    // TOV_AUDIO_IN
  std::string program_name = "tov";
  std::string env_prefix = "TOV_";  // of the variables above, for messages
  ScreenKind screen = ScreenKind::kGraphics;
};

class HeadlessHost : public pc::HostLink {
 public:
  // Reads the options from the environment (the editor's variable names).
  static HeadlessOptions OptionsFromEnvironment(std::string program_name);
  // The same for a program with its own prefix and kind of screen.
  static HeadlessOptions OptionsFromEnvironment(std::string program_name, std::string env_prefix, ScreenKind screen);
  // Fails (with `error`) when the key script cannot be understood.
  static std::optional<HeadlessHost> Create(HeadlessOptions options, std::string& error);

  void Service(pc::Pc& pc) override;
  void Idle(pc::Pc& pc) override;
  bool ConsoleOut(std::span<const std::uint8_t> cp437) override;
  void Beep(pc::Pc& pc) override;
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) override;
  void ProgramEnding(pc::Pc& pc, int exit_code) override;
  bool WantsAudio() const override { return audio_out_.has_value(); }
  void AudioOut(pc::Pc& pc, std::span<const std::int16_t> samples) override;
  void ReadAudioInput(pc::Pc& pc, std::span<std::int16_t> samples) override;

  int beep_count() const { return beeps_; }
  bool script_done() const { return next_ >= script_.steps.size(); }

 private:
  HeadlessHost(HeadlessOptions options, KeyScript script)
      : options_(std::move(options)), script_(std::move(script)), screen_out_(options_.screen, options_.screen_out) {}
  // Runs the script's steps that are due. Screenshots are only taken when
  // `program_waiting` (the program has dealt with every earlier key).
  void RunDueSteps(pc::Pc& pc, bool program_waiting);
  static bool KeysTaken(pc::Pc& pc);
  // Writes the message and asks the PC to end the program with `exit_code`
  // where it next waits.
  void Fail(pc::Pc& pc, const std::string& message, int exit_code);
  // Fails at once: for the program's end, when nothing runs any more.
  [[noreturn]] void FailNow(const std::string& message, int exit_code);
  void WriteScreen(pc::Pc& pc, const std::string& path);

  HeadlessOptions options_;
  KeyScript script_;
  std::size_t next_ = 0;
  std::uint64_t ready_at_ticks_ = 0;  // the next step may run from this time on
  // When the script ran out while its last keys were still on their way.
  std::optional<std::uint64_t> used_up_at_ticks_;
  ScreenOut screen_out_{ScreenKind::kGraphics, ""};
  int beeps_ = 0;
  std::optional<WavWriter> audio_out_;
  std::vector<std::int16_t> audio_in_;
  std::size_t audio_in_next_ = 0;
};

}  // namespace host
