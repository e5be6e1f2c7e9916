#pragma once
// The video BIOS services (INT 10h) the programs use, over the EGA adapter
// (ega.hpp) and the text screen (text_screen.hpp).
//
// The machine has one display adapter, chosen at power-on: the EGA with a
// colour monitor (text mode 03h, buffer at B800h, graphics modes 0Fh and
// 10h), or a Hercules monochrome card (text mode 07h, buffer at B000h, no
// EGA graphics). The BIOS data area holds what the BIOS keeps: the mode at
// 0040:0049, the columns at 0040:004A, the cursor position of page 0 at
// 0040:0050 (column, then row), the cursor shape at 0040:0060 (end line,
// then start line) and the equipment word at 0040:0010, whose bits 4..5 say
// 10b (80-column colour) or 11b (monochrome).
#include <cstdint>

#include "hardware.hpp"

#include "ega.hpp"
#include "far_ptr.hpp"
#include "text_screen.hpp"

namespace pc {

class Pc;

struct CursorPosition {
  std::uint8_t column = 0;  // 0..79
  std::uint8_t row = 0;     // 0..24
  friend constexpr bool operator==(CursorPosition, CursorPosition) = default;
};

class VideoBios {
 public:
  static constexpr std::uint8_t kModeText80x25 = kVideoModeText80x25;
  static constexpr std::uint8_t kModeMonoText80x25 = kVideoModeMonoText80x25;
  static constexpr std::uint8_t kModeMono640x350 = kVideoModeEgaMono;
  static constexpr std::uint8_t kModeColour640x350 = kVideoModeEgaColour;

  // Where the adapter's ROM (C000h) keeps its whole 8x8 character set, all
  // 256 glyphs in one table. (The system ROM's table at F000:FA6E holds only
  // the first 128.)
  static constexpr FarPtr kFont8x8Address{0xC000, 0x3000};
  static constexpr std::uint32_t kTextBufferAddress = kColourTextBufferAddress;
  static constexpr int kTextColumns = TextScreen::kColumns;
  static constexpr int kTextRows = TextScreen::kRows;
  static constexpr std::uint8_t kBlankAttribute = 0x07;  // light grey on black

  static constexpr std::uint32_t kEquipmentWordAddress = 0x410;
  static constexpr std::uint32_t kCursorPositionAddress = 0x450;
  static constexpr std::uint32_t kCursorShapeAddress = 0x460;

  // Power-on: the character set is placed in the ROM area and the adapter's
  // text mode is set up, without telling the host (nothing has been shown yet).
  VideoBios(Pc& pc, DisplayAdapter adapter);

  DisplayAdapter adapter() const { return adapter_; }

  // AH=00h: sets the mode and clears the screen. The colour adapter takes
  // 03h, 0Fh and 10h, the monochrome card 07h; other modes leave everything
  // as it is. A text mode puts the cursor at the top left with the normal
  // shape.
  void SetMode(std::uint8_t mode);
  // AH=0Fh: the current mode (columns are always 80, the page always 0).
  std::uint8_t Mode() const { return mode_; }
  bool InGraphicsMode() const { return IsGraphicsMode(mode_); }
  static bool IsGraphicsMode(std::uint8_t mode) { return pc::IsGraphicsMode(mode); }

  // AX=1130h, BH=03h: ES:BP = the 8x8 character set.
  FarPtr Font8x8() const { return kFont8x8Address; }

  // The adapter's text buffer (what a program writes to B800h or B000h).
  TextScreen text_screen();

  // AH=01h: the cursor's start and end scan line (a start value with bit 5
  // set hides it). The normal shape is the last two lines of the cell.
  void SetCursorShape(CursorShape shape);
  CursorShape GetCursorShape();
  CursorShape NormalCursorShape() const;
  // AH=02h / AH=03h, page 0. Positions outside the screen are kept as given
  // (as the BIOS does); the hosts then show no cursor.
  void SetCursorPosition(CursorPosition position);
  CursorPosition GetCursorPosition();

  // AH=08h: the cell under the cursor.
  TextCell ReadCell();
  // AH=09h: `count` copies of the cell from the cursor on, along the row and
  // into the next rows; the cursor stays where it is.
  void WriteCells(TextCell cell, int count);
  // AH=0Eh: teletype output in the cell's current attribute: CR, LF, BS and
  // BEL act, other codes are written and the cursor moves on, scrolling the
  // screen up at the bottom.
  void Teletype(std::uint8_t character);
  // AH=06h: scrolls the window (columns left..right, rows top..bottom, 0-based,
  // inclusive) up by `lines`, blanking the new rows in `attribute`; 0 lines
  // blanks the whole window.
  void ScrollUp(int lines, std::uint8_t attribute, int left, int top, int right, int bottom);

 private:
  void ClearTextBuffer();
  void RecordMode();
  std::uint8_t TextMode() const;

  Pc& pc_;
  DisplayAdapter adapter_;
  std::uint8_t mode_;
};

}  // namespace pc
