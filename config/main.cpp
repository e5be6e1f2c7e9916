// tovcfg, the patcher for the settings record inside tov's executable.
#include <cstdio>
#include <optional>
#include <string>

#include "config/patcher.hpp"
#include "host/info_option.hpp"
#include "host/program.hpp"

namespace {

constexpr host::ProgramUsage kUsage{
    "tovcfg",
    "Usage: tovcfg [FILE]\n"
    "       tovcfg --help | --version\n"
    "\n"
    "Changes the settings stored inside tov's program file FILE (asked for\n"
    "when not given): the default output, the Sound Blaster's I/O address and\n"
    "IRQ, the 25 screen colours and the default load directory. Each question\n"
    "shows the current value; Enter keeps it. Answers may also come from a file\n"
    "or a pipe, one per line. \"man tovcfg\" tells more.\n"};

}  // namespace

int main(int argc, char** argv) {
  // When an info option is given, the returned status ends the program here; an empty result
  // carries on.
  if (const auto status = host::AnswerInfoOption(argc, argv, kUsage)) return *status;
  // argc counts the program name as well, so a value above 2 means more than one file name.
  if (argc > 2) {
    std::fprintf(stderr, "tovcfg: give at most one file name (see tovcfg --help)\n");
    return tovcfg::kExitBadCommandLine;
  }
  return host::RunConsoleProgram("tovcfg", argc, argv, [](pc::Pc& pc, const std::vector<std::string>& args) {
    // With no argument the patcher receives no name and asks for the file name on the console.
    tovcfg::RunTovCfg(pc, args.empty() ? std::nullopt : std::optional<std::string>(args.front()));
  });
}
