#pragma once
// `--help` and `--version`, the only Linux-style options of the programs.
// Their DOS command lines never begin with "--", so these two words as the
// first argument cannot be meant for the program itself (a file of that name
// is still reached as ./--help).
#include <optional>
#include <string_view>

namespace host {

struct ProgramUsage {
  std::string_view name;   // "tov"
  std::string_view usage;  // the --help text, ending with a newline
};

// The version of the suite, as every program reports it.
std::string_view SuiteVersion();

// When the first argument is --help or --version, prints the usage text or
// the version line on standard output and returns the exit status: 0, or 1
// when standard output would not take the text. Otherwise returns nothing and
// the program runs as usual.
std::optional<int> AnswerInfoOption(int argc, char** argv, const ProgramUsage& info);

}  // namespace host
