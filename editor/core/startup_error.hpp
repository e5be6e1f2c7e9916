#pragma once
// The start-up errors: a fixed message through DOS, then the program ends at
// once with the error's exit code. The loader uses the same exit.
#include <cstdint>
#include <string_view>

namespace pc {
class Pc;
}

namespace tov {

// The value is the exit code.
enum class StartupError : std::uint8_t {
  UnknownFlags = 0,  // "Can't load. Update your TOV!"
  Usage = 1,
  OutOfMemory = 2,
  BadCommandLine = 3,
  FileNotFound = 4,
  TooManyFiles = 5,
  NoSoundBlaster = 6,
  BadPlayerFrequency = 7,
};

// The message as printed (CR LF line ends, beginning with an empty line).
std::string_view StartupErrorText(StartupError error);
// Prints the message and ends the program with the error's exit code.
[[noreturn]] void EndWithStartupError(pc::Pc& pc, StartupError error);

}  // namespace tov
