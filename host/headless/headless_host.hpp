#pragma once
// The headless host: no window, no sound card, no wall clock. The program
// runs on virtual time as fast as it can; input comes from a key script and
// output goes to files. This is the automation interface of the editor.
//
// Environment:
//   TOV_KEYS=script      keys, waits, mouse motion and screenshots (key_script.hpp)
//   TOV_SCREEN_OUT=FILE  the last graphics screen as PNG, written when the
//                        program leaves graphics mode or ends
//
// When the script is used up and the program waits for a key, the host ends
// the program with exit code 9 and a line on standard error. A script that
// cannot be understood, or a screenshot that cannot be written, ends it with
// exit code 8 and a line on standard error.
#include <cstdint>
#include <optional>
#include <string>

#include "host/key_script.hpp"
#include "pc/host_link.hpp"

namespace host {

inline constexpr int kExitScriptUsedUp = 9;
inline constexpr int kExitAutomationError = 8;

struct HeadlessOptions {
  std::string keys;        // TOV_KEYS
  std::string screen_out;  // TOV_SCREEN_OUT
  std::string program_name = "tov";
};

class HeadlessHost : public pc::HostLink {
 public:
  // Reads the options from the environment.
  static HeadlessOptions OptionsFromEnvironment(std::string program_name);
  // Fails (with `error`) when the key script cannot be understood.
  static std::optional<HeadlessHost> Create(HeadlessOptions options, std::string& error);

  void Service(pc::Pc& pc) override;
  void Idle(pc::Pc& pc) override;
  void ConsoleOut(std::span<const std::uint8_t> cp437) override;
  void Beep(pc::Pc& pc) override;
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) override;
  void ProgramEnding(pc::Pc& pc, int exit_code) override;

  int beep_count() const { return beeps_; }
  bool script_done() const { return next_ >= script_.steps.size(); }

 private:
  HeadlessHost(HeadlessOptions options, KeyScript script)
      : options_(std::move(options)), script_(std::move(script)) {}
  // Runs the script's steps that are due. Screenshots are only taken when
  // `program_waiting` (the program has dealt with every earlier key).
  void RunDueSteps(pc::Pc& pc, bool program_waiting);
  static bool KeysTaken(pc::Pc& pc);
  [[noreturn]] void Fail(const std::string& message, int exit_code);
  void WriteScreen(pc::Pc& pc, const std::string& path);

  HeadlessOptions options_;
  KeyScript script_;
  std::size_t next_ = 0;
  std::uint64_t ready_at_ticks_ = 0;  // the next step may run from this time on
  bool in_graphics_ = false;
  int beeps_ = 0;
};

}  // namespace host
