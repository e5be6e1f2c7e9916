// vantov, the text-mode menu shell that lists sound files and starts tov.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/program.hpp"
#include "pc/dos_names.hpp"
#include "shell/pc_machine.hpp"
#include "shell/shell.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: vantov\n"
    "The menu shell of the Tovaro sample workshop: lists the *.SND files of the\n"
    "sound directory with their descriptions (vantov.dat), plays the highlighted\n"
    "one or opens it in the editor tov, and keeps its settings in vantov.def.\n"
    "\n"
    "Keys: Up, Down, PgUp, PgDn, Home, End and a first letter choose a sound;\n"
    "Left, Right, Space and Backspace choose a command, Enter runs it; Alt+I,\n"
    "Alt+S, Alt+X, Alt+R, Alt+E, Alt+P and Alt+A run a command at once; 1..4 play\n"
    "at 5500, 7333, 11000 or 22000 Hz; Esc ends the shell.\n"
    "\n"
    "Environment: PATH (vantov.dat, vantov.def, tov), VANTOV_HOST=terminal|headless,\n"
    "VANTOV_KEYS, VANTOV_SCREEN_OUT, VANTOV_CLOCK, VANTOV_ADAPTER=mono.\n"
    "\n"
    "Options: --help  this text;  --version  the version.\n";

// The shell's own executable and PATH, as the shell sees them.
vantov::ShellEnvironment EnvironmentOfThisProcess() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const char* path = std::getenv("PATH");
  return {pc::DosNameFromUtf8(path != nullptr ? path : ""), ec ? std::string() : pc::DosNameFromUtf8(self.string())};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("vantov 1.06");
    return 0;
  }
  // Without the editor the shell only says so, before any host takes the
  // terminal: the screen is not touched.
  if (!vantov::FindEditor(EnvironmentOfThisProcess())) {
    std::fputs("\r\n", stdout);
    for (const std::string_view line : vantov::kUnableToLocateLines) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputs("\r\n", stdout);
    }
    return 0;
  }
  const host::ProgramInfo program{"vantov", "VANTOV_", host::ScreenKind::kText, ""};
  return host::RunProgram(program, argc, argv, [](pc::Pc& pc, const std::vector<std::string>&) {
    // The shell takes no arguments; any given are ignored.
    vantov::PcMachine machine(pc);
    const vantov::ShellEnvironment environment{pc::DosNameFromUtf8(pc.dos().Environment("PATH")),
                                               pc::DosNameFromUtf8(pc.dos().ProgramPath())};
    vantov::RunVantov(machine, environment);
  });
}
