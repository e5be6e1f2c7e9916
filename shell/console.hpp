#pragma once
// Text output on the shell's 80x25 screen: writing at the cursor in the
// current attribute inside an output window (normally the whole screen),
// going to a position, clearing to the end of a row, and reading keys with
// an extended key arriving as a 0 followed by its scan code. Cells can also
// be written straight into the adapter's buffer without moving the cursor.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/machine.hpp"

namespace vantov {

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  Machine& machine() { return machine_; }

  // Output window, 1-based and inclusive; output wraps at its right edge
  // and scrolls at its bottom. Positions stay absolute screen positions.
  void SetWindow(int left, int top, int right, int bottom);
  void WholeScreenWindow() { SetWindow(1, 1, kScreenColumns, kScreenRows); }

  void GoTo(int column, int row);
  int column() const { return column_; }
  int row() const { return row_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t attribute() const { return attribute_; }

  // Writes code page 437 text at the cursor in the current attribute.
  void Write(std::string_view text);
  void Write(int column, int row, std::uint8_t attribute, std::string_view text);
  // Clears from the cursor to the window's right edge in the current attribute.
  void ClearToEndOfRow();
  // Moves to the window's left edge of the next row (scrolling at the bottom).
  void NextRow();
  void ClearScreen();

  // One cell straight into the text buffer; the cursor stays where it is.
  void Put(int column, int row, std::uint8_t character, std::uint8_t attribute);
  std::uint8_t CharacterAt(int column, int row);
  std::uint8_t AttributeAt(int column, int row);
  // The characters of a row from `column`, `count` of them.
  std::string TextAt(int column, int row, int count);

  // Keys as the CRT unit gives them: an extended key is 0, then its scan code.
  bool KeyPressed();
  // Lets time pass while the program waits for a key in a loop of its own.
  void Idle() { machine_.Idle(); }
  std::uint8_t ReadKey();

 private:
  void SyncCursor();
  void ScrollWindowUp();

  Machine& machine_;
  int left_ = 1, top_ = 1, right_ = kScreenColumns, bottom_ = kScreenRows;
  int column_ = 1, row_ = 1;
  std::uint8_t attribute_ = 0x07;
  int pending_scan_ = -1;  // second byte of an extended key not read yet
};

}  // namespace vantov
