#include "console.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/dos_names.hpp"
#include "pc/posix_io.hpp"

namespace host {

bool WriteConsole(std::span<const std::uint8_t> cp437) {
  // Code page 437 text; a name with characters the code page lacks is
  // written as it is spelled on Linux. A closed or full standard output
  // loses the text; the caller hears of it and decides whether that matters.
  const std::string text = pc::Utf8FromDosName({reinterpret_cast<const char*>(cp437.data()), cp437.size()});
  const auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return !pc::WriteFully(STDOUT_FILENO, bytes).failed;
}

}  // namespace host
