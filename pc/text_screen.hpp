#pragma once
// The 80x25 text screen: 2000 cells of two bytes (character in code page 437,
// then attribute) row by row in the adapter's text buffer, B800h on the
// colour adapter and B000h on the Hercules monochrome card.
//
// Attribute byte: bits 0..3 foreground (bit 3 bright), bits 4..6
// background, bit 7 blink. A monochrome display knows fewer looks: 00h and
// 08h are invisible, foreground 1 with background 0 underlines, 70h is
// inverse, bit 3 is bright and bit 7 blinks; everything else is normal text.
#include <array>
#include <cstdint>

#include "memory.hpp"

namespace pc {

enum class DisplayAdapter : std::uint8_t {
  kEgaColour,     // EGA with a colour monitor: text mode 03h at B800h
  kHerculesMono,  // Hercules monochrome graphics card: text mode 07h at B000h
};

inline constexpr std::uint32_t kColourTextBufferAddress = 0xB8000;
inline constexpr std::uint32_t kMonoTextBufferAddress = 0xB0000;

constexpr std::uint32_t TextBufferAddress(DisplayAdapter adapter) {
  return adapter == DisplayAdapter::kHerculesMono ? kMonoTextBufferAddress : kColourTextBufferAddress;
}

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend constexpr bool operator==(TextCell, TextCell) = default;
};

// The cursor's shape as the video BIOS keeps it: the first and last scan line
// of the character cell that it covers (INT 10h AH=01h, CH and CL). A start
// value with bit 5 set (20h) hides the cursor.
struct CursorShape {
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  bool hidden() const { return (start_line & 0x20) != 0; }
  friend constexpr bool operator==(CursorShape, CursorShape) = default;
};

// Scan lines of one character cell: 8 on the colour adapter's text mode as
// the programs see it, 14 on the monochrome card.
constexpr int CellScanLines(DisplayAdapter adapter) { return adapter == DisplayAdapter::kHerculesMono ? 14 : 8; }

// A view of a text buffer in PC memory. Columns and rows count from 0.
class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kCells = kColumns * kRows;
  static constexpr std::uint32_t kBytes = kCells * 2;
  using Cells = std::array<TextCell, kCells>;

  TextScreen(Memory& memory, std::uint32_t buffer_address) : memory_(memory), base_(buffer_address) {}

  TextCell At(int column, int row) const;
  void Put(int column, int row, TextCell cell);
  // All 2000 cells, row by row.
  Cells Snapshot() const;
  // Every cell a blank in `attribute`.
  void Clear(std::uint8_t attribute);
  std::uint32_t buffer_address() const { return base_; }

 private:
  std::uint32_t AddressOf(int column, int row) const {
    return base_ + static_cast<std::uint32_t>((row * kColumns + column) * 2);
  }
  Memory& memory_;
  std::uint32_t base_;
};

}  // namespace pc
