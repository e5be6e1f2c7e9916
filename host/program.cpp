/*
 * Picks the host a DOS program runs on from its prefixed environment variables, builds the machine
 * options, runs the program body on a new Pc and turns how it ended into the process exit status.
 * RunProgram reads the arguments and options, then goes to RunHeadless, RunTerminal or RunWindow
 * by the HOST variable and the screen kind. The headless and window paths wrap their host in
 * WithProgramStart; each path then calls RunOn. RunOn catches the program's exit and internal
 * errors, lets a pending exit request of the host override the code, and makes ProgramEnding the
 * last call to the host.
 */
#include "program.hpp"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "host/child_program.hpp"
#include "host/headless/headless_host.hpp"
#include "host/key_script.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/terminal/terminal_host.hpp"
#include "pc/cp437.hpp"
#include "pc/dos_names.hpp"

namespace host {
namespace {

// The headless and window hosts start programs directly; the terminal host
// adds giving the terminal away (terminal_host.hpp).
class WithProgramStart final : public pc::HostLink {
 public:
  // Forwards every call to the wrapped link except RunChildProgram, which it answers itself with
  // RunChildAndWait.
  explicit WithProgramStart(pc::HostLink& inner) : inner_(inner) {}
  void Service(pc::Pc& pc) override { inner_.Service(pc); }
  void Idle(pc::Pc& pc) override { inner_.Idle(pc); }
  bool ConsoleOut(std::span<const std::uint8_t> cp437) override { return inner_.ConsoleOut(cp437); }
  void Beep(pc::Pc& pc) override { inner_.Beep(pc); }
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t mode) override { inner_.BeforeVideoModeSet(pc, mode); }
  void ProgramEnding(pc::Pc& pc, int exit_code) override { inner_.ProgramEnding(pc, exit_code); }
  bool WantsAudio() const override { return inner_.WantsAudio(); }
  void AudioOut(pc::Pc& pc, std::span<const std::int16_t> samples) override { inner_.AudioOut(pc, samples); }
  void OpenAudioInput(pc::Pc& pc) override { inner_.OpenAudioInput(pc); }
  void ReadAudioInput(pc::Pc& pc, std::span<std::int16_t> samples) override { inner_.ReadAudioInput(pc, samples); }
  void CloseAudioInput(pc::Pc& pc) override { inner_.CloseAudioInput(pc); }
  pc::ChildOutcome RunChildProgram(pc::Pc&, const pc::ChildProgram& program) override {
    return RunChildAndWait(program);
  }

 private:
  // Referenced, not owned: the inner host must outlive the wrapper, as it does in RunHeadless and
  // RunWindow where both are locals.
  pc::HostLink& inner_;
};

// The running executable's path from the /proc/self/exe link on Linux; empty text when the link
// cannot be read.
std::string OwnExecutable() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

int RunOn(pc::HostLink& link, const pc::PcOptions& options, const std::vector<std::string>& args,
          const ProgramBody& body, const std::string& name) {
  int code = 0;
  auto pc = std::make_unique<pc::Pc>(link, options);
  pc->dos().SetProgramPath(OwnExecutable());
  try {
    // The body ends by returning (code stays 0), by throwing ProgramExit with the DOS exit code,
    // or by any other std::exception, which becomes kExitInternalError (70) with a line on
    // standard error.
    body(*pc, args);
  } catch (const pc::ProgramExit& exit) {
    code = exit.code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", name.c_str(), e.what());
    code = kExitInternalError;
  }
  // A host's request to end the program that the program did not wait for
  // again (it ended first) still decides the exit code.
  if (const std::optional<int> requested = pc->requested_exit_code()) code = *requested;
  try {
    // The host is told of the end only after the exit code is settled, so it receives the final
    // code; a ProgramExit thrown here replaces it.
    link.ProgramEnding(*pc, code);
  } catch (const pc::ProgramExit& exit) {
    code = exit.code;  // the host could not write its final output
  }
  return code;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  // Code page 437 where it can spell the text; any other character is kept
  // in the escaped form of dos_names.hpp, so a file name reaches the file
  // system unchanged.
  for (int i = 1; i < argc; ++i) args.push_back(pc::DosNameFromUtf8(argv[i]));
  return args;
}

std::string Variable(const ProgramInfo& program, const char* name) {
  // Reads the prefix joined to the name, for example TOV_ and HOST give TOV_HOST; an unset
  // variable and an empty one both read as empty text.
  const char* v = std::getenv((program.env_prefix + name).c_str());
  return v != nullptr ? v : "";
}

// The machine's fittings from the environment; nothing (after a message)
// when a setting cannot be understood.
std::optional<pc::PcOptions> MachineOptions(const ProgramInfo& program) {
  // Starts from the default options; an unset or empty CLOCK keeps the default clock start.
  pc::PcOptions options;
  if (const std::string clock = Variable(program, "CLOCK"); !clock.empty()) {
    options.clock_start = pc::ParseClockSetting(clock);
    if (!options.clock_start) {
      std::fprintf(stderr, "%s: %sCLOCK=%s is not a date and time of the form YYYY-MM-DDTHH:MM:SS (1980..2099)\n",
                   program.name.c_str(), program.env_prefix.c_str(), clock.c_str());
      return std::nullopt;
    }
  }
  // ADAPTER is read only for text programs; a graphics program ignores it.
  if (program.screen == ScreenKind::kText) {
    const std::string adapter = Variable(program, "ADAPTER");
    if (adapter == "mono") {
      options.adapter = pc::DisplayAdapter::kHerculesMono;
    } else if (!adapter.empty() && adapter != "colour" && adapter != "color") {
      std::fprintf(stderr, "%s: %sADAPTER=%s is not an adapter of this build (use mono or colour)\n",
                   program.name.c_str(), program.env_prefix.c_str(), adapter.c_str());
      return std::nullopt;
    }
  }
  return options;
}

int RunHeadless(const ProgramInfo& program, const pc::PcOptions& options, const std::vector<std::string>& args,
                const ProgramBody& body) {
  std::string error;
  std::optional<HeadlessHost> headless = HeadlessHost::Create(
      HeadlessHost::OptionsFromEnvironment(program.name, program.env_prefix, program.screen), error);
  if (!headless) {
    std::fprintf(stderr, "%s: %s\n", program.name.c_str(), error.c_str());
    return kExitAutomationError;
  }
  WithProgramStart link(*headless);
  return RunOn(link, options, args, body, program.name);
}

int RunTerminal(const ProgramInfo& program, const pc::PcOptions& options, const std::vector<std::string>& args,
                const ProgramBody& body) {
  std::string error;
  std::unique_ptr<TerminalHost> terminal = TerminalHost::Open(program.name, error);
  if (!terminal) {
    std::fprintf(stderr, "%s: needs a terminal (%s); set %sHOST=headless to run without one\n",
                 program.name.c_str(), error.c_str(), program.env_prefix.c_str());
    return kExitAutomationError;
  }
  const int code = RunOn(*terminal, options, args, body, program.name);
  // The terminal is restored before any signal is raised again, so it is usable whatever the
  // signal does.
  terminal->Restore();
  // If the host caught a signal, the host is destroyed and the same signal is raised with its
  // default action, so the process ends as that signal would end it; code is returned only when
  // that action does not end the process.
  if (const int signal_number = terminal->caught_signal(); signal_number != 0) {
    // Ended by a signal: now that the terminal is restored, let it take its course.
    terminal.reset();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
  return code;
}

int RunWindow(const ProgramInfo& program, const pc::PcOptions& options, const std::vector<std::string>& args,
              const ProgramBody& body) {
  SdlOptions sdl_options;
  sdl_options.program_name = program.name;
  sdl_options.screen_out = Variable(program, "SCREEN_OUT");
  // Only the key steps of close_keys are kept: waits, mouse motion and shots are dropped, and
  // after a parse error the keys read before it still count.
  for (const ScriptStep& step : ParseKeyScript(program.close_keys).steps) {
    if (const auto* key = std::get_if<ScriptKey>(&step)) sdl_options.close_keys.push_back(key->stroke);
  }
  // The window (opened at the first graphics mode) and real sound. The
  // sound output paces virtual time, by the sound card or, without one,
  // by the wall clock.
  SdlHost sdl(sdl_options);
  // sdl and audio are declared before the wrappers built on them, so they are destroyed after
  // them.
  SdlAudio audio(program.name);
  sdl.SetPacedBySound(true);
  SdlAudioHost with_sound(sdl, audio);
  WithProgramStart link(with_sound);
  return RunOn(link, options, args, body, program.name);
}

}  // namespace

int RunConsoleProgram(const std::string& name, int argc, char** argv, const ProgramBody& body) {
  // A console program always uses the TOV_ prefix and the default machine options; CLOCK, ADAPTER
  // and HOST are not read.
  const ProgramInfo program{name, "TOV_", ScreenKind::kGraphics, ""};
  return RunHeadless(program, pc::PcOptions{}, ProgramArguments(argc, argv), body);
}

int RunProgram(const std::string& name, int argc, char** argv, const ProgramBody& body) {
  // The prefix is TOV_ whatever the name, the screen kind is graphics and there are no close keys.
  return RunProgram(ProgramInfo{name, "TOV_", ScreenKind::kGraphics, ""}, argc, argv, body);
}

int RunProgram(const ProgramInfo& program, int argc, char** argv, const ProgramBody& body) {
  const std::vector<std::string> args = ProgramArguments(argc, argv);
  const std::optional<pc::PcOptions> options = MachineOptions(program);
  if (!options) return kExitAutomationError;

  // headless is accepted for both screen kinds; an empty HOST picks terminal for a text program
  // and sdl for a graphics one; any other value is refused with kExitAutomationError.
  const std::string host_name = Variable(program, "HOST");
  if (host_name == "headless") return RunHeadless(program, *options, args, body);
  if (program.screen == ScreenKind::kText) {
    if (host_name == "terminal" || host_name.empty()) return RunTerminal(program, *options, args, body);
    std::fprintf(stderr, "%s: %sHOST=%s is not a host of this build (use headless or terminal)\n",
                 program.name.c_str(), program.env_prefix.c_str(), host_name.c_str());
    return kExitAutomationError;
  }
  if (host_name == "sdl" || host_name.empty()) return RunWindow(program, *options, args, body);
  std::fprintf(stderr, "%s: %sHOST=%s is not a host of this build (use headless or sdl)\n", program.name.c_str(),
               program.env_prefix.c_str(), host_name.c_str());
  return kExitAutomationError;
}

}  // namespace host
