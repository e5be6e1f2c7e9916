#pragma once
// The body of tov: start-up, command line, player mode or editor, and the end.
#include <string>
#include <vector>

namespace pc {
class Pc;
}

namespace tov {

// Runs tov with its command-line parameters (code page 437). Ends by
// returning (exit code 0) or through the DOS terminate service.
void RunTov(pc::Pc& pc, const std::vector<std::string>& args);

}  // namespace tov
