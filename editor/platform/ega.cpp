/*
 * Drives the EGA graphics controller for all of the editor's drawing. Each primitive loads the
 * set/reset colour, enable set/reset and bit-mask registers, then touches video bytes through
 * UpdateByte. Its read fills the latches, and its write lets the controller merge the colour into
 * only the masked pixels. The function select chosen by SetXorMode (replace or XOR) stays in force
 * across calls, and the colour register is shared, so DrawLine draws in whatever colour the last
 * call loaded. SetVideoMode must run before any text is drawn, because it fetches the font address
 * that DrawGlyphs reads.
 */
#include "ega.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "pc/hardware.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

constexpr std::uint32_t kVideoMemory = pc::kEgaVideoMemory;
constexpr std::uint16_t kGraphicsController = pc::kEgaGraphicsIndexPort;
constexpr std::uint8_t kModeText = pc::kVideoModeText80x25;

// Graphics controller registers and values.
constexpr std::uint8_t kSetReset = 0;
constexpr std::uint8_t kEnableSetReset = 1;
constexpr std::uint8_t kFunctionSelect = 3;
constexpr std::uint8_t kBitMask = 8;
constexpr std::uint8_t kAllPlanes = 0xFF;
constexpr std::uint8_t kFunctionXor = 0x18;
constexpr std::uint8_t kFunctionReplace = 0x00;
constexpr std::uint8_t kWholeByte = 0xFF;

// Offset in the video segment of pixel row `row`, character column `column`;
// it wraps at 64 KB as a 16-bit offset register would.
std::uint32_t ByteOffset(int row, int column) {
  // The cast keeps the offset in 0..FFFFh. For example, row 820, column 0 gives 65600, which wraps
  // to 64.
  return static_cast<std::uint16_t>(row * EgaScreen::kBytesPerRow + column);
}

struct FieldSpan {
  int column;
  int width_columns;
};
constexpr std::array<FieldSpan, 5> kDataFields = {{{21, 6}, {39, 3}, {43, 3}, {60, 5}, {76, 4}}};

struct InfoField {
  int row;
  int column;
  int width_columns;
};
constexpr int kInfoFieldRows = 9;
// Row, column and width of info fields 1..10 in order. ClearInfoField indexes the table with field
// - 1.
constexpr std::array<InfoField, 10> kInfoFields = {{
    {314, 11, 5}, {314, 32, 6}, {314, 41, 7}, {325, 11, 6}, {325, 32, 6},
    {325, 41, 7}, {136, 0, 12}, {285, 0, 12}, {314, 63, 3}, {325, 63, 5},
}};

constexpr int kCommandBarTopRow = 337;
constexpr int kCommandBarRows = 12;

}  // namespace

void EgaScreen::WriteGraphicsRegister(std::uint8_t index, std::uint8_t value) {
  // A 16-bit OUT puts the register index (low byte) at the index port and the value (high byte) at
  // the next port, so the register is selected and written in one call.
  pc_.Out16(kGraphicsController, static_cast<std::uint16_t>(index | value << 8));
}

void EgaScreen::SelectColour(std::uint8_t colour, std::uint8_t bit_mask) {
  WriteGraphicsRegister(kSetReset, colour);
  WriteGraphicsRegister(kEnableSetReset, kAllPlanes);
  WriteGraphicsRegister(kBitMask, bit_mask);
}

void EgaScreen::UpdateByte(std::uint32_t offset) {
  // The read loads all four planes into the latches. Then comes the write, with set/reset enabled
  // on every plane. The masked bits get the set/reset colour, or that colour XORed with the
  // latches in XOR mode. The unmasked bits get back their latched value, so neighbouring pixels
  // survive.
  const std::uint8_t latched = pc_.memory().Read8(kVideoMemory + offset);
  pc_.memory().Write8(kVideoMemory + offset, latched);
}

void EgaScreen::SetVideoMode(std::uint8_t mode, std::uint8_t shadow_colour) {
  if (mode == pc::kVideoModeEgaColour) {
    // Only mode 10h arms the shadow. A later call with another mode leaves both the flag and the
    // colour as they were.
    shadow_armed_ = true;
    shadow_colour_ = shadow_colour;
  }
  pc_.video_bios().SetMode(mode);
  // The font address is read once per mode set. DrawGlyphs reads every glyph row from it.
  font_ = pc_.video_bios().Font8x8();
}

void EgaScreen::RestoreTextMode() {
  // Turning set/reset off and opening the bit mask before the mode change makes later CPU writes
  // store their own data in every bit.
  WriteGraphicsRegister(kEnableSetReset, 0x00);
  WriteGraphicsRegister(kBitMask, kWholeByte);
  pc_.video_bios().SetMode(kModeText);
}

void EgaScreen::SetColour(std::uint8_t colour) {
  WriteGraphicsRegister(kSetReset, colour);
  WriteGraphicsRegister(kEnableSetReset, kAllPlanes);
}

void EgaScreen::SetXorMode(bool on) { WriteGraphicsRegister(kFunctionSelect, on ? kFunctionXor : kFunctionReplace); }

void EgaScreen::DrawLine(int x1, int y1, int x2, int y2) {
  // The swap makes the walk always run left to right. When x1 == x2 the ends are swapped as well;
  // dx is then 0, so only vertical steps occur.
  if (!(x2 > x1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int y_step = y2 > y1 ? 1 : -1;
  auto plot = [this](int x, int y) {
    // One pixel per call: the bit mask selects bit 7 - (x mod 8) of byte x / 8 in row y.
    WriteGraphicsRegister(kBitMask, static_cast<std::uint8_t>(0x80 >> (x & 7)));
    UpdateByte(ByteOffset(y, x >> 3));
  };
  int x = x1;
  int y = y1;
  plot(x, y);
  // Doubled error term: e > 0 means the line has drifted half a row, so the next step is vertical.
  // For (0,0) to (2,1): dx is 2, dy is 1 and e starts at 0. The steps go x, y, x through (1,0),
  // (1,1) and (2,1), three steps, which is dx + dy.
  int e = 2 * dy - dx;
  // Exactly dx + dy steps reach (x2, y2): a vertical step is only taken
  // while rows remain, a horizontal one only while columns remain.
  while (x != x2 || y != y2) {
    if (e > 0) {
      y += y_step;
      e -= 2 * dx;
    } else {
      ++x;
      e += 2 * dy;
    }
    plot(x, y);
  }
}

void EgaScreen::DrawGlyphs(std::string_view text, int row, int column, std::uint8_t colour, int shift) {
  WriteGraphicsRegister(kSetReset, colour);
  WriteGraphicsRegister(kEnableSetReset, kAllPlanes);
  const std::uint32_t font = pc::LinearAddress(font_);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    const std::uint32_t offset = ByteOffset(row, column + static_cast<int>(i));
    for (int k = 0; k < 8; ++k) {
      // Each character has 8 bytes at font + 8 * code, one per pixel row, with bit 7 the leftmost
      // pixel.
      const std::uint8_t glyph_row = pc_.memory().Read8(font + 8u * code + static_cast<std::uint32_t>(k));
      // The glyph row itself is the bit mask, so only its set pixels take the colour. A shift of 1
      // moves the row one pixel right and drops its rightmost column.
      WriteGraphicsRegister(kBitMask, static_cast<std::uint8_t>(glyph_row >> shift));
      // k rows down from the text's top row. The 16-bit cast wraps the same way ByteOffset does.
      UpdateByte(static_cast<std::uint16_t>(offset + static_cast<std::uint32_t>(k * kBytesPerRow)));
    }
  }
}

void EgaScreen::DrawText(std::string_view text, int row, int column, std::uint8_t colour) {
  // The shadow: one row lower, one pixel to the right (the glyph's rightmost
  // column falls off its byte).
  if (shadow_armed_) DrawGlyphs(text, row + 1, column, shadow_colour_, 1);
  DrawGlyphs(text, row, column, colour, 0);
}

void EgaScreen::FillBlock(int first_row, int rows, int column, int width_columns, std::uint8_t colour) {
  // Full bit mask: each UpdateByte colours all eight pixels of its byte.
  SelectColour(colour, kWholeByte);
  for (int r = first_row; r < first_row + rows; ++r) {
    for (int c = column; c < column + width_columns; ++c) UpdateByte(ByteOffset(r, c));
  }
}

void EgaScreen::DrawBox(int row, int column, int width_columns, int inner_rows, std::uint8_t edge_colour,
                        std::uint8_t inside_colour) {
  // Top edge, inside rows, then the bottom edge at row + 1 + inner_rows, so the box covers
  // inner_rows + 2 pixel rows.
  FillBlock(row, 1, column, width_columns, edge_colour);
  FillBlock(row + 1, inner_rows, column, width_columns, inside_colour);
  FillBlock(row + 1 + inner_rows, 1, column, width_columns, edge_colour);
}

void EgaScreen::ClearWaveArea(int window, std::uint8_t colour) {
  FillRows(window == 0 ? 0 : kLowerWindowTopRow, kWaveRows, colour);
}

void EgaScreen::PlotWaveColumns(pc::FarPtr data, std::uint16_t step, std::uint8_t sign_value, int window,
                                std::uint8_t colour) {
  const int base_row = window == 0 ? 0 : kLowerWindowTopRow;
  WriteGraphicsRegister(kSetReset, colour);
  WriteGraphicsRegister(kEnableSetReset, kAllPlanes);
  pc::FarPtr p = data;
  for (int x = 0; x < kWidth; ++x) {
    // Keep the offset below 8000h so that adding a step of up to 7FFFh
    // never wraps inside the segment.
    if (p.offset >= 0x8000) {
      // The address is unchanged: segment + 800h adds 8000h bytes to the linear address, and
      // offset - 8000h takes them away. For example, 1000h:9000h becomes 1800h:1000h.
      p.offset = static_cast<std::uint16_t>(p.offset - 0x8000);
      p.segment = static_cast<std::uint16_t>(p.segment + 0x800);
    }
    const pc::FarPtr next{p.segment, static_cast<std::uint16_t>(p.offset + step)};
    // XOR with 80h maps signed -128..127 onto 0..255 in order. Halving then gives 0..127, inside
    // the 133 rows of a window, with larger values drawn lower on screen.
    const int a = (pc_.memory().Read8(p) ^ sign_value) / 2;
    const int b = (pc_.memory().Read8(next) ^ sign_value) / 2;
    // Each column's second byte is the next column's first, so neighbouring runs meet.
    p = next;
    // Ordering the two values lets the run fill every row between them, whichever is larger.
    const int top = std::min(a, b);
    const int bottom = std::max(a, b);
    WriteGraphicsRegister(kBitMask, static_cast<std::uint8_t>(0x80 >> (x & 7)));
    for (int row = base_row + top; row <= base_row + bottom; ++row) UpdateByte(ByteOffset(row, x >> 3));
  }
}

void EgaScreen::ClearDataFields(int row, std::uint8_t colour) {
  for (const FieldSpan& f : kDataFields) FillBlock(row, 8, f.column, f.width_columns, colour);
}

void EgaScreen::ClearCommandBar(std::uint8_t colour) { FillRows(kCommandBarTopRow, kCommandBarRows, colour); }

void EgaScreen::PaintBands(const BandColours& colours) {
  struct Band {
    int first_row;
    int rows;
    std::uint8_t colour;
  };
  // Full-width bands from row 128 down. Rows 336 and 349 border the command bar rows 337..348 that
  // ClearCommandBar fills.
  const auto bands = std::to_array<Band>({
      {128, 5, colours.sample_background},
      {133, 1, colours.dataline_border},
      {134, 12, colours.dataline_background},
      {146, 1, colours.dataline_border},
      {277, 5, colours.sample_background},
      {282, 1, colours.dataline_border},
      {283, 12, colours.dataline_background},
      {295, 1, colours.dataline_border},
      {296, 40, colours.info_background},
      {336, 1, colours.commandbar_border},
      {349, 1, colours.commandbar_border},
  });
  for (const Band& band : bands) FillRows(band.first_row, band.rows, band.colour);
}

void EgaScreen::ClearInfoField(int field, std::uint8_t colour) {
  // Field numbers count from 1. Out-of-range numbers return before the table is indexed.
  if (field < 1 || field > static_cast<int>(kInfoFields.size())) return;
  const InfoField& f = kInfoFields[static_cast<std::size_t>(field - 1)];
  FillBlock(f.row, kInfoFieldRows, f.column, f.width_columns, colour);
}

}  // namespace tov
