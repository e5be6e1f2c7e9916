#pragma once
// The editor's command lines. Each command is first built as the command
// tail a DOS command interpreter would have been given (" /c tov " + name +
// switches + " > NUL"), then split into the argument vector the editor is
// started with: blanks separate arguments except inside the file name, which
// stays one argument whatever characters it holds, and " > NUL" becomes
// output to the null device. No command interpreter is ever involved.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/machine.hpp"

namespace vantov {

// Output of a play command: speaker, Sound Blaster, or the D/A converter on
// a printer port.
enum class PlayDevice { kInternalSpeaker, kSoundBlaster, kExternalPort };

// A command tail and the file name inside it.
struct EditorCommand {
  std::string tail;
  std::string file_name;  // as the entry names it, without padding
};

// The file name as it stands in a tail: padded with blanks to 12 characters,
// a longer name whole.
std::string TailName(const std::string& file_name);

std::string DeviceSwitch(PlayDevice device, std::uint8_t port);

// Enter on a play command, at `rate_hz` (11000 for an entry of the
// directory scan, the description file's rate otherwise).
EditorCommand PlayCommandTail(const std::string& file_name, PlayDevice device, std::uint8_t port,
                              std::int32_t rate_hz, std::uint8_t volume);
// A digit key: the same with the digit's rate.
EditorCommand QuickPlayCommandTail(const std::string& file_name, PlayDevice device, std::uint8_t port,
                                   std::int32_t rate_hz, std::uint8_t volume);
// The EDIT command; " /M" on a monochrome adapter.
EditorCommand EditCommandTail(const std::string& file_name, bool monochrome, std::uint8_t volume);

// The editor's start: `editor_path` with the tail's arguments. Nothing when
// the tail is not one this shell builds.
std::optional<ProgramLaunch> LaunchOf(const EditorCommand& command, const std::string& editor_path);

// The quick-play rates of the digit keys 1..4.
inline constexpr std::int32_t kQuickPlayRatesHz[4] = {5500, 7333, 11000, 22000};
// The rate of Enter on an entry of the directory scan.
inline constexpr std::int32_t kDefaultPlayRateHz = 11000;

}  // namespace vantov
