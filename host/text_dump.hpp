#pragma once
// The text dump of the 80x25 text screen (the text hosts' screenshots):
// 25 lines with the 80 characters of each row (code page 437 shown as
// Unicode, in UTF-8; code 0 as a blank), one empty line, then 25 lines of 160
// upper-case hexadecimal digits, the 80 attribute bytes of each row. Every
// line ends with "\n".
#include <string>

#include "pc/text_screen.hpp"

namespace host {

std::string TextDump(const pc::TextScreen::Cells& cells);

// Writes the dump of the adapter's text buffer to `path`; false with `error` set when it cannot.
bool WriteTextDump(const std::string& path, const pc::TextScreen::Cells& cells, std::string& error);

}  // namespace host
