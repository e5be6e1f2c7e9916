#include "console.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/dos_names.hpp"

namespace host {

bool WriteConsole(std::span<const std::uint8_t> cp437) {
  // Code page 437 text; a name with characters the code page lacks is
  // written as it is spelled on Linux.
  const std::string text = pc::Utf8FromDosName({reinterpret_cast<const char*>(cp437.data()), cp437.size()});
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A closed or full standard output loses the text; the caller hears
      // of it and decides whether that matters.
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace host
