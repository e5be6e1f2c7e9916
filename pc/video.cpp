/*
 * Serves the INT 10h calls by keeping their state where programs read it: the mode, columns,
 * cursor and equipment bits in the BIOS data area, and the cells in the adapter's text buffer.
 * SetMode checks a mode against the adapter, tells the host, resets the EGA and then records the
 * mode, cursor and shape. Text calls go through a TextScreen built on the adapter's buffer
 * address.
 */
#include "video.hpp"

#include <algorithm>

#include "font8x8.hpp"
#include "pc.hpp"

namespace pc {
namespace {
// BIOS data area: current video mode and the number of text columns.
constexpr std::uint32_t kBiosVideoMode = 0x449;
constexpr std::uint32_t kBiosColumns = 0x44A;
// Equipment word bits 4..5: the initial video mode.
constexpr std::uint16_t kEquipmentVideoMask = 0x0030;
constexpr std::uint16_t kEquipmentColour80 = 0x0020;
constexpr std::uint16_t kEquipmentMono = 0x0030;
}  // namespace

VideoBios::VideoBios(Pc& pc, DisplayAdapter adapter) : pc_(pc), adapter_(adapter), mode_(TextMode()) {
  const auto rom = pc_.memory().Ram(LinearAddress(kFont8x8Address), kFont8x8Bytes);
  std::copy(kFont8x8.begin(), kFont8x8.end(), rom.begin());
  Memory& m = pc_.memory();
  const std::uint16_t equipment = adapter_ == DisplayAdapter::kHerculesMono ? kEquipmentMono : kEquipmentColour80;
  // Only bits 4..5 change; the rest of the equipment word stays as it was.
  m.Write16(kEquipmentWordAddress,
            static_cast<std::uint16_t>((m.Read16(kEquipmentWordAddress) & ~kEquipmentVideoMask) | equipment));
  ClearTextBuffer();
  RecordMode();
}

std::uint8_t VideoBios::TextMode() const {
  return adapter_ == DisplayAdapter::kHerculesMono ? kModeMonoText80x25 : kModeText80x25;
}

void VideoBios::SetMode(std::uint8_t mode) {
  const bool supported = adapter_ == DisplayAdapter::kHerculesMono
                             ? mode == kModeMonoText80x25
                             : (mode == kModeText80x25 || mode == kModeMono640x350 || mode == kModeColour640x350);
  // An unsupported mode returns before the host is told, leaving the mode, the screen and the
  // cursor untouched.
  if (!supported) return;
  // The host is called while mode_ and the BIOS data area still hold the old mode.
  pc_.host().BeforeVideoModeSet(pc_, mode);
  mode_ = mode;
  pc_.ega().Reset();
  if (!InGraphicsMode()) ClearTextBuffer();
  RecordMode();
}

TextScreen VideoBios::text_screen() { return TextScreen(pc_.memory(), TextBufferAddress(adapter_)); }

void VideoBios::ClearTextBuffer() { text_screen().Clear(kBlankAttribute); }

void VideoBios::RecordMode() {
  pc_.memory().Write8(kBiosVideoMode, mode_);
  pc_.memory().Write16(kBiosColumns, kTextColumns);
  // RecordMode runs for every accepted mode, graphics included, so the cursor goes home and takes
  // the normal shape there too.
  SetCursorPosition(CursorPosition{});
  SetCursorShape(NormalCursorShape());
}

CursorShape VideoBios::NormalCursorShape() const {
  const auto last = static_cast<std::uint8_t>(CellScanLines(adapter_) - 1);
  return CursorShape{static_cast<std::uint8_t>(last - 1), last};
}

void VideoBios::SetCursorShape(CursorShape shape) {
  // The start line goes in the high byte, so in memory at 460h the end line comes first.
  pc_.memory().Write16(kCursorShapeAddress, static_cast<std::uint16_t>((shape.start_line << 8) | shape.end_line));
}

CursorShape VideoBios::GetCursorShape() {
  const std::uint16_t word = pc_.memory().Read16(kCursorShapeAddress);
  return CursorShape{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word & 0xFF)};
}

void VideoBios::SetCursorPosition(CursorPosition position) {
  pc_.memory().Write16(kCursorPositionAddress, static_cast<std::uint16_t>((position.row << 8) | position.column));
}

CursorPosition VideoBios::GetCursorPosition() {
  const std::uint16_t word = pc_.memory().Read16(kCursorPositionAddress);
  return CursorPosition{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

TextCell VideoBios::ReadCell() {
  const CursorPosition p = GetCursorPosition();
  // A position off the screen reads as a blank in attribute 07h, the TextCell default.
  if (p.column >= kTextColumns || p.row >= kTextRows) return TextCell{};
  return text_screen().At(p.column, p.row);
}

void VideoBios::WriteCells(TextCell cell, int count) {
  const CursorPosition p = GetCursorPosition();
  TextScreen screen = text_screen();
  int index = p.row * kTextColumns + p.column;
  // A linear index carries the copies into the next rows and stops at the last cell: 100 copies
  // from column 70 of row 24 write only 10 cells.
  for (int i = 0; i < count && index < TextScreen::kCells; ++i, ++index) {
    screen.Put(index % kTextColumns, index / kTextColumns, cell);
  }
}

void VideoBios::Teletype(std::uint8_t character) {
  CursorPosition p = GetCursorPosition();
  TextScreen screen = text_screen();
  switch (character) {
    case '\r': p.column = 0; break;
    case '\n': ++p.row; break;
    case '\b':
      if (p.column > 0) --p.column;
      break;
    case 0x07: pc_.BiosBeep(); return;
    default: {
      // A cursor outside the screen is clamped for writing, so column 90 writes column 79. The
      // cell keeps its existing attribute.
      const std::uint8_t attribute = screen.At(std::min<int>(p.column, kTextColumns - 1),
                                               std::min<int>(p.row, kTextRows - 1)).attribute;
      screen.Put(std::min<int>(p.column, kTextColumns - 1), std::min<int>(p.row, kTextRows - 1),
                 TextCell{character, attribute});
      if (++p.column >= kTextColumns) {
        p.column = 0;
        ++p.row;
      }
    }
  }
  // A line feed on row 24, or a wrap off it, scrolls the whole screen up one line. The new bottom
  // row is blanked in the attribute of the bottom-right cell, read before the scroll, and the
  // cursor stays on row 24.
  if (p.row >= kTextRows) {
    const std::uint8_t attribute = screen.At(kTextColumns - 1, kTextRows - 1).attribute;
    ScrollUp(1, attribute, 0, 0, kTextColumns - 1, kTextRows - 1);
    p.row = kTextRows - 1;
  }
  SetCursorPosition(p);
}

void VideoBios::ScrollUp(int lines, std::uint8_t attribute, int left, int top, int right, int bottom) {
  left = std::clamp(left, 0, kTextColumns - 1);
  right = std::clamp(right, 0, kTextColumns - 1);
  top = std::clamp(top, 0, kTextRows - 1);
  bottom = std::clamp(bottom, 0, kTextRows - 1);
  if (left > right || top > bottom) return;
  const int height = bottom - top + 1;
  // A count of 0, a negative count or one larger than the window puts every source row past the
  // bottom, which blanks the whole window.
  if (lines <= 0 || lines > height) lines = height;
  TextScreen screen = text_screen();
  // Rows go top to bottom and each takes its source from a lower row, so every source is read
  // before it is overwritten.
  for (int row = top; row <= bottom; ++row) {
    const int from = row + lines;
    for (int column = left; column <= right; ++column) {
      screen.Put(column, row, from <= bottom ? screen.At(column, from) : TextCell{' ', attribute});
    }
  }
}

}  // namespace pc
