#include "console.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/cp437.hpp"
#include "pc/posix_io.hpp"

namespace host {

bool WriteConsole(std::span<const std::uint8_t> cp437) {
  const std::string text = pc::Cp437ToUtf8(cp437);
  // A closed or full standard output loses the text; the caller hears of it
  // and decides whether that matters.
  const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return !pc::WriteFully(STDOUT_FILENO, bytes).failed;
}

}  // namespace host
