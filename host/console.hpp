#pragma once
// Console output of the DOS programs on the Linux terminal: code page 437
// text shown as UTF-8, line ends as the program wrote them.
#include <cstdint>
#include <span>

namespace host {

// False when standard output did not take the whole text.
bool WriteConsole(std::span<const std::uint8_t> cp437);

}  // namespace host
