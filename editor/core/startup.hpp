#pragma once
// The body of tov: start-up, command line, player mode or editor, and the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {
class Pc;
}

namespace tov {

struct Session;

// Runs tov with its command-line parameters (code page 437). Ends by
// returning (exit code 0) or through the DOS terminate service.
//
// With TOV_DUMP=DIR in the environment the editor's state is written to DIR
// at every exit (state_dump.hpp).
void RunTov(pc::Pc& pc, const std::vector<std::string>& args);

// Reads the parameters: loads the files behind the driver copy, sets the
// volume, the player mode and the output, and places the placeholder lower
// slot and the empty paste buffer. Start-up errors end the program.
void ReadCommandLine(Session& tov, const std::vector<std::string>& args);

// A decimal whole number after optional leading blanks and an optional sign,
// with nothing behind it; nothing when the text is not one (or does not fit
// in 32 bits).
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// A name with neither "\" (nor "/") nor ":" gets the default directory put in
// front of it.
std::string WithDefaultDirectory(const std::string& name, const std::string& directory);

}  // namespace tov
