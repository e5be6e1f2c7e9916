#pragma once
// The editor's drawing primitives on the EGA 640x350 screen: every pixel is
// written through the graphics controller (set/reset colour, bit mask,
// function select) with a read-modify-write of one byte of video memory, so
// eight pixels of a byte are handled at a time and the pixels outside the
// bit mask keep their colour.
//
// Colours are parameters: the callers read them from the settings record.
// Positions: pixel (x, y) with x = 0..639, y = 0..349; text positions are a
// pixel row and a character column 0..79.
#include <cstdint>
#include <string_view>

#include "pc/far_ptr.hpp"
#include "pc/hardware.hpp"

namespace pc {
class Pc;
}

namespace tov {


// The colours of the fixed bands of the editor screen (see PaintBands).
struct BandColours {
  std::uint8_t sample_background = 0;
  std::uint8_t dataline_border = 0;
  std::uint8_t dataline_background = 0;
  std::uint8_t info_background = 0;
  std::uint8_t commandbar_border = 0;
};

class EgaScreen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kBytesPerRow = 80;
  static constexpr int kWaveRows = 133;           // rows of one waveform window
  static constexpr int kLowerWindowTopRow = 149;  // the upper window starts at row 0

  explicit EgaScreen(pc::Pc& pc) : pc_(pc) {}

  // Sets mode 10h or 0Fh through the video BIOS (which clears the screen) and
  // fetches the 8x8 character set. Mode 10h arms the text shadow with
  // `shadow_colour`; once armed it stays armed.
  void SetVideoMode(std::uint8_t mode, std::uint8_t shadow_colour);
  // Leaves the controller as the BIOS expects it and returns to 80x25 text.
  void RestoreTextMode();

  // The colour DrawLine uses. The other primitives load their own colours
  // into the same controller register, so a line is preceded by SetColour.
  void SetColour(std::uint8_t colour);
  // XOR with the existing pixels when on, replace when off; holds for every
  // primitive until changed.
  void SetXorMode(bool on);

  // A 4-connected line from the left end point to the right one, in the
  // colour of the last SetColour.
  void DrawLine(int x1, int y1, int x2, int y2);
  // Text in the 8x8 character set, preceded by its shadow when armed. Long
  // texts are not clipped: past column 79 they continue at the left edge one
  // pixel row lower.
  void DrawText(std::string_view text, int row, int column, std::uint8_t colour);
  // An edge row, `inner_rows` rows inside, an edge row; `width_columns`
  // character columns wide. The left and right edges are left to the caller.
  void DrawBox(int row, int column, int width_columns, int inner_rows, std::uint8_t edge_colour,
               std::uint8_t inside_colour);

  // The 133 rows of waveform window 0 (rows 0..132) or 1 (rows 149..281).
  void ClearWaveArea(int window, std::uint8_t colour);
  // 640 vertical runs, column x joining the byte at data + x*step to the one
  // at data + (x+1)*step; byte value v (after XOR with `sign_value`) is drawn
  // at row v/2 of the window.
  void PlotWaveColumns(pc::FarPtr data, std::uint16_t step, std::uint8_t sign_value, int window,
                       std::uint8_t colour);
  // The number fields of a data line: 8 rows from `row` at character columns
  // 21..26, 39..41, 43..45, 60..64 and 76..79.
  void ClearDataFields(int row, std::uint8_t colour);
  // Pixel rows 337..348.
  void ClearCommandBar(std::uint8_t colour);
  // The fixed bands between and below the waveform windows.
  void PaintBands(const BandColours& colours);
  // Info field 1..10: 9 rows at the field's position and width. Other field
  // numbers draw nothing.
  void ClearInfoField(int field, std::uint8_t colour);

  bool shadow_armed() const { return shadow_armed_; }
  pc::FarPtr font() const { return font_; }

 private:
  void WriteGraphicsRegister(std::uint8_t index, std::uint8_t value);
  // Set/reset colour in every plane and the bit mask.
  void SelectColour(std::uint8_t colour, std::uint8_t bit_mask);
  // Loads the latches from the byte and writes it back through the controller.
  void UpdateByte(std::uint32_t offset);
  // Whole bytes: `rows` pixel rows from `first_row`, `width_columns` bytes from
  // `column`.
  void FillBlock(int first_row, int rows, int column, int width_columns, std::uint8_t colour);
  void FillRows(int first_row, int rows, std::uint8_t colour) { FillBlock(first_row, rows, 0, kBytesPerRow, colour); }
  void DrawGlyphs(std::string_view text, int row, int column, std::uint8_t colour, int shift);

  pc::Pc& pc_;
  pc::FarPtr font_{};
  bool shadow_armed_ = false;
  std::uint8_t shadow_colour_ = 0;
};

}  // namespace tov
