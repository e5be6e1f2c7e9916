#pragma once
// Reading and writing a Linux file descriptor completely: the call is
// repeated after an interruption (EINTR) and after a short transfer, until
// everything is moved, the end of the file is reached, or a real error
// stops it. errno still holds that error when the call returns.
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

struct IoCount {
  std::size_t bytes = 0;  // moved before the end or the error
  bool failed = false;    // an error other than EINTR stopped the transfer
};

IoCount ReadFully(int fd, std::span<std::uint8_t> buffer);
IoCount WriteFully(int fd, std::span<const std::uint8_t> bytes);

}  // namespace pc
