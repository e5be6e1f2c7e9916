#include "console_lines.hpp"

#include <cstdint>
#include <span>

#include "config/patcher.hpp"
#include "editor/platform/dos_file.hpp"
#include "pc/dos_names.hpp"
#include "pc/pc.hpp"

namespace tovcfg {
namespace {
constexpr std::uint16_t kStandardInput = 0;
constexpr std::uint16_t kStandardOutput = 1;
}  // namespace

void WriteText(pc::Pc& pc, std::string_view cp437) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size());
  if (tov::DosWrite(pc, kStandardOutput, bytes) != bytes.size()) pc.dos().Terminate(kExitConsoleFailed);
}

std::string ReadAnswerLine(pc::Pc& pc) {
  // One byte at a time, so that nothing beyond this line is taken from the
  // input: the next question reads the next line.
  std::string line;
  std::uint8_t byte = 0;
  while (tov::DosRead(pc, kStandardInput, std::span<std::uint8_t>(&byte, 1)) == 1 && byte != '\n') {
    line.push_back(static_cast<char>(byte));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A file or directory name may hold characters code page 437 lacks: they
  // stay in the escaped form of dos_names.hpp and reach the file system.
  return pc::DosNameFromUtf8(line);
}

}  // namespace tovcfg
