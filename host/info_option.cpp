/*
 * Answers --help or --version given as the first argument, writing the text to standard output.
 * The exit status says whether the whole text was written.
 */
#include "info_option.hpp"

#include <cstdio>
#include <string>

namespace host {
namespace {

bool WriteAll(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush runs even after a short write, and either failure gives false.
  return std::fflush(stdout) == 0 && written;
}

}  // namespace

std::string_view SuiteVersion() { return TOV_VERSION; }

std::optional<int> AnswerInfoOption(int argc, char** argv, const ProgramUsage& info) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  std::string text;
  if (first == "--help") {
    text = info.usage;
  } else if (first == "--version") {
    text = std::string(info.name) + " " + std::string(SuiteVersion()) + " (Tovaro sample workshop)\n";
  } else {
    return std::nullopt;
  }
  return WriteAll(text) ? 0 : 1;
}

}  // namespace host
