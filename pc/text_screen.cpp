/*
 * Reads and writes cells of an 80x25 text buffer through the PC's memory. Cell i is the character
 * byte at base plus 2i, followed by its attribute byte.
 */
#include "text_screen.hpp"

namespace pc {

TextCell TextScreen::At(int column, int row) const {
  const std::uint32_t a = AddressOf(column, row);
  return TextCell{memory_.Read8(a), memory_.Read8(a + 1)};
}

void TextScreen::Put(int column, int row, TextCell cell) {
  const std::uint32_t a = AddressOf(column, row);
  memory_.Write8(a, cell.character);
  memory_.Write8(a + 1, cell.attribute);
}

TextScreen::Cells TextScreen::Snapshot() const {
  Cells cells;
  const auto bytes = memory_.Ram(base_, kBytes);
  // Cell i takes buffer bytes 2i and 2i+1, so cell 81 (column 1, row 1) comes from bytes 162 and
  // 163.
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = TextCell{bytes[2 * i], bytes[2 * i + 1]};
  return cells;
}

void TextScreen::Clear(std::uint8_t attribute) {
  const auto bytes = memory_.Ram(base_, kBytes);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    bytes[i] = ' ';
    bytes[i + 1] = attribute;
  }
}

}  // namespace pc
