#pragma once
// Runs one of the DOS programs on a PC stand-in with the host chosen from the
// environment, and turns its end into a Linux exit status.
//
// TOV_HOST=headless  the automation host (headless/headless_host.hpp)
// TOV_HOST=sdl       a window and sound through SDL2
// not set            SDL2
#include <functional>
#include <string>
#include <vector>

#include "pc/pc.hpp"

namespace host {

// Exit status when the program failed in a way DOS never would (a fault of
// this system, reported on standard error).
inline constexpr int kExitInternalError = 70;

using ProgramBody = std::function<void(pc::Pc&, const std::vector<std::string>& args)>;

// `args` reach the program in code page 437. The body ends by returning (exit
// code 0) or through the DOS terminate service.
int RunProgram(const std::string& name, int argc, char** argv, const ProgramBody& body);

// A console program (standard input and output only): always runs on the
// headless host, whatever TOV_HOST says.
int RunConsoleProgram(const std::string& name, int argc, char** argv, const ProgramBody& body);

}  // namespace host
