#pragma once
// The editor's one question box: where it sits and how its answer is edited,
// key by key. The drawing and the key loop are in prompt_line.hpp.
#include <cstdint>
#include <string>

#include "editor/core/model.hpp"

namespace tov {

struct PromptSettings {
  bool upper_case = false;   // typed a..z become capitals
  bool digits_only = false;  // only "0".."9" are accepted
  bool yes_no = false;       // no cursor, no editing: Y or N answers at once
  std::uint8_t max_length = 0;
  std::string prompt;
  std::string default_answer;
};

// Pixel row of the text and character columns of the box.
struct PromptGeometry {
  int text_row = 0;       // y: row 61 of the active window (upper for Both)
  int left_column = 0;    // x: the left edge
  int answer_column = 0;  // c = x + P: the answer's first character is at c + 1
  int width_columns = 0;  // P + M + 2
};

PromptGeometry PromptGeometryFor(ActiveWindow window, int prompt_length, int max_length);

// The answer being typed.
class PromptAnswer {
 public:
  enum class Change {
    None,      // the key was ignored
    Appended,  // one character was added at the end
    Removed,   // the last character was taken away (Backspace)
    Accepted,  // Enter, or Y / N in yes/no mode: the answer is text()
    Cancelled  // Esc: the answer is empty
  };

  explicit PromptAnswer(const PromptSettings& settings);

  // One character as the keyboard unit returns it. A 0 announces an extended
  // key: it and the scan code that follows are ignored as a whole.
  Change Take(std::uint8_t key);

  // The answer as it is returned: a file name keeps each character that
  // code page 437 cannot spell as its seven-byte escape.
  const std::string& text() const { return text_; }
  // The answer as the box shows it (one placeholder per escaped character),
  // and its length in character cells; maxLength counts these.
  std::string shown_text() const;
  std::size_t shown_length() const;

 private:
  Change TakeCharacter(char c);

  bool upper_case_;
  bool digits_only_;
  bool yes_no_;
  std::size_t max_length_;
  std::string text_;
  bool skip_scan_code_ = false;
};

}  // namespace tov
