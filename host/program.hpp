#pragma once
// Runs one of the DOS programs on a PC stand-in with the host chosen from the
// environment, and turns its end into a Linux exit status.
//
// Every variable a program reads starts with its own prefix (ProgramInfo),
// "TOV_" for the editor and "VANTOV_" for the shell:
//
//   <P>HOST       a graphics program: "sdl" (the default) or "headless";
//                 a text program: "terminal" (the default) or "headless"
//   <P>CLOCK      YYYY-MM-DDTHH:MM:SS: the DOS date and time at the start,
//                 running on with virtual time (default: the local time)
//   <P>ADAPTER    text programs only: "mono" fits a Hercules monochrome card
//                 (text at B000h) instead of the colour adapter ("colour")
//   <P>KEYS, <P>SCREEN_OUT, <P>AUDIO_OUT, <P>AUDIO_IN: the headless host
//                 (headless/headless_host.hpp)
//
// A setting that cannot be understood ends the program before it starts,
// with a line on standard error and exit code 8.
#include <functional>
#include <string>
#include <vector>

#include "host/screen_out.hpp"
#include "pc/pc.hpp"

namespace host {

// Exit status when the program failed in a way DOS never would (a fault of
// this system, reported on standard error).
inline constexpr int kExitInternalError = 70;

// What a program tells the hosts about itself.
struct ProgramInfo {
  std::string name;        // in messages and the window title: "tov", "vantov"
  std::string env_prefix;  // of its environment variables: "TOV_", "VANTOV_"
  ScreenKind screen = ScreenKind::kGraphics;
  // Keys that end the program as its user would, typed one by one when its
  // window is closed, in the key script's grammar (key_script.hpp), for
  // example "Esc F1 E"; empty: closing the window ends the program at once
  // with exit code 0 (as it does when the keys have not ended it in time).
  std::string close_keys;
};

using ProgramBody = std::function<void(pc::Pc&, const std::vector<std::string>& args)>;

// `args` reach the program in code page 437. The body ends by returning (exit
// code 0) or through the DOS terminate service.
int RunProgram(const ProgramInfo& program, int argc, char** argv, const ProgramBody& body);

// The same for a graphics program named `name` (prefix: its name in upper
// case and "_"), closed at once when its window is closed.
int RunProgram(const std::string& name, int argc, char** argv, const ProgramBody& body);

// A console program (standard input and output only): always runs on the
// headless host, whatever <P>HOST says.
int RunConsoleProgram(const std::string& name, int argc, char** argv, const ProgramBody& body);

}  // namespace host
