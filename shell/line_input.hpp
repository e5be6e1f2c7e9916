#pragma once
// One line of text edited in place at the cursor: empty cells show a fill
// character, typing inserts or overwrites as the keyboard's Insert state says
// (block cursor for insert), with word moves, deletion keys, Ctrl+Z to clear
// and Ctrl+R to restore the initial text, and a filter of accepted
// characters. The first key that types replaces the initial text.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/console.hpp"

namespace vantov {

struct LineInputResult {
  std::string text;
  std::uint8_t last_key = 0;  // 0Dh Enter or 1Bh Esc (also the extended key 1Bh)
};

// `max_length` cells (1..255) from the cursor in the current attribute.
// `accepted` empty: every character from 20h to 7Fh.
LineInputResult LineInput(Console& console, std::string_view initial, int max_length, std::string_view accepted,
                          std::uint8_t fill);

}  // namespace vantov
