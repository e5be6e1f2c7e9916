/*
 * Draws into the machine's text buffer and keeps a software cursor inside an output window,
 * passing it to the hardware cursor after moves. Write places one cell per character and wraps or
 * scrolls through NextRow. Put and the readers work on absolute screen cells and ignore positions
 * off the screen. ReadKey splits an extended BIOS key into a 0 now and its scan code on the next
 * call.
 */
#include "console.hpp"

#include <algorithm>

namespace vantov {
namespace {

std::size_t CellOffset(int column, int row) {
  // Two bytes per cell, row by row: column 1, row 1 is byte 0; column 80, row 25 is byte 3998, and
  // its attribute is the last byte, 3999.
  return static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

void Console::SetWindow(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  GoTo(left, top);
}

void Console::GoTo(int column, int row) {
  // Clamped to the screen, not to the window.
  column_ = std::clamp(column, 1, kScreenColumns);
  row_ = std::clamp(row, 1, kScreenRows);
  SyncCursor();
}

void Console::SyncCursor() { machine_.SetCursorPosition(column_, row_); }

void Console::Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  auto buffer = machine_.TextBuffer();
  const std::size_t at = CellOffset(column, row);
  buffer[at] = character;
  buffer[at + 1] = attribute;
}

std::uint8_t Console::CharacterAt(int column, int row) {
  return OnScreen(column, row) ? machine_.TextBuffer()[CellOffset(column, row)] : 0;
}

std::uint8_t Console::AttributeAt(int column, int row) {
  return OnScreen(column, row) ? machine_.TextBuffer()[CellOffset(column, row) + 1] : 0;
}

std::string Console::TextAt(int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(CharacterAt(column + i, row)));
  return text;
}

void Console::Write(std::string_view text) {
  for (const char c : text) {
    // The wrap comes before the character, so a row filled to the right edge leaves the cursor
    // past it until more text arrives.
    if (column_ > right_) NextRow();
    Put(column_, row_, static_cast<std::uint8_t>(c), attribute_);
    ++column_;
  }
  // The cursor may rest one past the right edge; the next character wraps.
  machine_.SetCursorPosition(std::min(column_, kScreenColumns), row_);
}

void Console::Write(int column, int row, std::uint8_t attribute, std::string_view text) {
  GoTo(column, row);
  SetAttribute(attribute);
  Write(text);
}

void Console::ClearToEndOfRow() {
  for (int c = column_; c <= right_; ++c) Put(c, row_, ' ', attribute_);
}

void Console::NextRow() {
  column_ = left_;
  if (row_ >= bottom_) {
    ScrollWindowUp();
  } else {
    ++row_;
  }
  SyncCursor();
}

void Console::ScrollWindowUp() {
  // Each row takes the one below it, within the window's columns only; the bottom row is then
  // blanked in the current attribute.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) Put(c, r, CharacterAt(c, r + 1), AttributeAt(c, r + 1));
  }
  for (int c = left_; c <= right_; ++c) Put(c, bottom_, ' ', attribute_);
}

void Console::ClearScreen() {
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = left_; c <= right_; ++c) Put(c, r, ' ', attribute_);
  }
  GoTo(left_, top_);
}

bool Console::KeyPressed() { return pending_scan_ >= 0 || machine_.KeyWaiting(); }

std::uint8_t Console::ReadKey() {
  if (pending_scan_ >= 0) {
    const auto scan = static_cast<std::uint8_t>(pending_scan_);
    pending_scan_ = -1;
    return scan;
  }
  const std::uint16_t word = machine_.ReadKey();
  const auto character = static_cast<std::uint8_t>(word & 0xFF);
  // A zero character marks an extended key: its scan code is kept for the next ReadKey, and
  // KeyPressed reports it as waiting.
  if (character == 0) pending_scan_ = word >> 8;
  return character;
}

}  // namespace vantov
