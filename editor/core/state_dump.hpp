#pragma once
// The editor's state written for scripts and tests: with TOV_DUMP=DIR in the
// environment, tov writes at every exit (start-up errors included)
//   DIR/state.json  slots, paste buffer, views, marks, output and memory
//   DIR/slot0.bin   the upper sample's bytes as they lie in memory
//   DIR/slot1.bin   the lower sample's bytes
//   DIR/clip.bin    the paste buffer's bytes
// The schema of state.json is described in the README.
#include <string>

namespace tov {

struct Session;

inline constexpr const char* kStateDumpVariable = "TOV_DUMP";
// Exit code when the dump cannot be written (the automation hosts' code for
// an output that could not be written).
inline constexpr int kExitDumpFailed = 8;

// The JSON text of state.json.
std::string StateJson(Session& tov);
// Writes the four files into `directory` (made when missing). When that
// fails the program ends with kExitDumpFailed and a line on standard error.
void WriteStateDump(Session& tov, const std::string& directory);

}  // namespace tov
