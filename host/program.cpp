#include "program.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "host/headless/headless_host.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_host.hpp"
#include "pc/dos_names.hpp"

namespace host {
namespace {

int RunOn(pc::HostLink& link, const std::vector<std::string>& args, const ProgramBody& body,
          const std::string& name) {
  int code = 0;
  auto pc = std::make_unique<pc::Pc>(link);
  try {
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

int RunHeadless(const std::string& name, const std::vector<std::string>& args, const ProgramBody& body) {
  std::string error;
  std::optional<HeadlessHost> headless = HeadlessHost::Create(HeadlessHost::OptionsFromEnvironment(name), error);
  if (!headless) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return kExitAutomationError;
  }
  return RunOn(*headless, args, body, name);
}

}  // namespace

int RunConsoleProgram(const std::string& name, int argc, char** argv, const ProgramBody& body) {
  return RunHeadless(name, ProgramArguments(argc, argv), body);
}

int RunProgram(const std::string& name, int argc, char** argv, const ProgramBody& body) {
  const std::vector<std::string> args = ProgramArguments(argc, argv);

  const char* choice = std::getenv("TOV_HOST");
  const std::string_view host_name = choice != nullptr ? choice : "";
  if (host_name == "headless") return RunHeadless(name, args, body);
  if (host_name == "sdl" || host_name.empty()) {
    // The window (opened at the first graphics mode) and real sound. The
    // sound output paces virtual time, by the sound card or, without one,
    // by the wall clock.
    SdlHost sdl(SdlHost::OptionsFromEnvironment(name));
    SdlAudio audio(name);
    sdl.SetPacedBySound(true);
    SdlAudioHost with_sound(sdl, audio);
    return RunOn(with_sound, args, body, name);
  }
  std::fprintf(stderr, "%s: TOV_HOST=%s is not a host of this build (use headless or sdl)\n", name.c_str(),
               std::string(host_name).c_str());
  return kExitAutomationError;
}

}  // namespace host
