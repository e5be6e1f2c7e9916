#pragma once
// The shell: start-up (finding the editor and the data files, reading the
// defaults file), the main screen, the command row and the main loop, and
// the commands it runs: play, quick play, re-read, edit, setup, program ID
// and about.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_tail.hpp"
#include "shell/console.hpp"
#include "shell/machine.hpp"
#include "shell/sound_list.hpp"
#include "shell/text_rules.hpp"

namespace vantov {

// What the shell is told about the world it starts in.
struct ShellEnvironment {
  std::string path_variable;       // PATH
  std::string own_program_path;    // the shell's own executable, full path
};

// The shell's messages when the editor cannot be found, one per line after
// an empty line.
inline constexpr std::string_view kUnableToLocateLines[] = {
    "Program Initialization Failure.",
    "Unable to Locate TOV.EXE on your current path specification.",
    "Place TOV.EXE on your path specification and try again.",
};

// Where the shell's files are, found at start-up.
struct ShellFiles {
  std::string editor_path;       // full path of the editor program
  std::string description_path;  // full path of vantov.dat, or empty
  std::string defaults_path;     // where vantov.def is read and written
  bool defaults_found = false;
};

// The editor: "tov" in the current directory, then beside the shell's own
// executable, then along PATH; it must be an executable file.
std::optional<std::string> FindEditor(const ShellEnvironment& environment);

// Locates the editor and the two data files from the current directory.
// Nothing when the editor cannot be found.
std::optional<ShellFiles> LocateShellFiles(const ShellEnvironment& environment);

// A relative sound directory taken against the start directory; a full path
// (or one with a drive letter) as it stands.
std::string SoundDirectoryFrom(std::string_view text, std::string_view start_directory);

struct MenuCommand {
  int column = 0;
  std::uint8_t alt_code = 0;
  std::string name;
  std::string description;
};

// The command table for the port and sound directory.
std::array<MenuCommand, 8> CommandTable(std::uint8_t port, std::string_view sound_directory);

enum class SetupResult { kStored, kLeftWithEsc };

class Shell {
 public:
  Shell(Machine& machine, ShellEnvironment environment, ShellFiles files, ShellSettings settings);

  // Runs the shell from its main screen to the exit (the screen found at
  // start restored, the start directory current again).
  void Run();

  // Parts the tests drive on their own.
  void BuildMainScreen();
  void DrawCommandRow();
  void Redraw();
  // Handles one key of the main loop; false when the loop ends.
  bool HandleKey();
  void Exit();

  SetupResult SetupScreen();
  void ProgramIdScreen();
  void Reread();

  // The editor's command for the highlighted entry.
  std::optional<EditorCommand> PlayCommandFor(PlayDevice device) const;
  std::optional<EditorCommand> QuickPlayCommandFor(PlayDevice device, std::int32_t rate_hz) const;
  std::optional<EditorCommand> EditCommandFor() const;

  const SoundList& list() const { return list_; }
  std::size_t current() const { return current_; }
  int selected() const { return sel_; }
  const std::array<MenuCommand, 8>& commands() const { return commands_; }
  const ShellSettings& settings() const { return settings_; }
  Console& console() { return console_; }

 private:
  void ReadDirectory();
  void DrawList(std::size_t top);
  void ShowClockAndCredit();
  void Highlight(bool on);
  void RunSelectedCommand();
  void PlayEntry(PlayDevice device);
  void QuickPlay(std::int32_t rate_hz);
  void EditEntry();
  void Launch(const EditorCommand& command);
  void FileInfo(const std::string& path);
  void SearchByFirstLetter(char letter);
  void MoveCurrent(long steps);
  std::vector<std::string> DescriptionLines() const;
  std::array<std::uint8_t, kScreenBytes> SaveScreen();
  void RestoreScreen(const std::array<std::uint8_t, kScreenBytes>& saved);

  Machine& machine_;
  Console console_;
  ShellEnvironment environment_;
  ShellFiles files_;
  ShellSettings settings_;
  std::string start_directory_;
  int start_row_ = 1;
  int sel_ = 1;
  std::array<MenuCommand, 8> commands_;
  SoundList list_;
  std::size_t current_ = 0;
  std::array<std::uint8_t, kScreenBytes> dos_screen_{};
};

// The whole program: finds its files (or says it cannot find the editor),
// reads the defaults and runs the shell. Always returns 0.
int RunVantov(Machine& machine, const ShellEnvironment& environment);

}  // namespace vantov
