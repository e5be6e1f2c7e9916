/*
 * Loops read and write until the whole span is moved. Each call resumes at the offset already
 * reached, so short transfers are finished off. A zero-byte read ends reading at end of file. Any
 * error other than EINTR sets failed and returns at once.
 */
#include "posix_io.hpp"

#include <unistd.h>

#include <cerrno>

namespace pc {

IoCount ReadFully(int fd, std::span<std::uint8_t> buffer) {
  IoCount count;
  while (count.bytes < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + count.bytes, buffer.size() - count.bytes);
    if (n < 0) {
      // An interrupted call moved no bytes, so it is retried from the same offset.
      if (errno == EINTR) continue;
      count.failed = true;
      break;
    }
    if (n == 0) break;  // the end of the file
    count.bytes += static_cast<std::size_t>(n);
  }
  return count;
}

IoCount WriteFully(int fd, std::span<const std::uint8_t> bytes) {
  IoCount count;
  while (count.bytes < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + count.bytes, bytes.size() - count.bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      count.failed = true;
      break;
    }
    count.bytes += static_cast<std::size_t>(n);
  }
  return count;
}

}  // namespace pc
