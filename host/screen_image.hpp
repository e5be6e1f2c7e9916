#pragma once
// The picture the PC's display shows right now, as RGB.
#include <array>
#include <cstdint>

#include "host/png_writer.hpp"
#include "pc/pc.hpp"

namespace host {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
// The text screen drawn with the 8x8 character set: 80 x 25 cells of 8 x 8.
inline constexpr int kTextImageWidth = 640;
inline constexpr int kTextImageHeight = 200;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// The 16 colours of the EGA's default palette.
inline constexpr std::array<Rgb, 16> kEgaColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The monochrome display of mode 0Fh.
inline constexpr Rgb kMonoBlack{0x00, 0x00, 0x00};
inline constexpr Rgb kMonoNormal{0xAA, 0xAA, 0xAA};
inline constexpr Rgb kMonoBright{0xFF, 0xFF, 0xFF};

// The colour shown for a pixel of colour value 0..15 in `mode`. Mode 0Fh uses
// plane 0 (video) and plane 2 (intensity): neither is black, video alone is
// normal, both are bright. Intensity without video is the blinking attribute
// of a monochrome monitor; it is shown steadily as normal.
Rgb DisplayColour(std::uint8_t mode, std::uint8_t colour);

// The colours of a text cell on the adapter: the foreground and background
// of the attribute (bit 7 blinks and is shown steadily) on the colour
// adapter; on the monochrome card black, normal, bright and inverse
// (text_screen.hpp), with underlined text shown as normal.
struct CellColours {
  Rgb foreground;
  Rgb background;
};
CellColours TextCellColours(pc::DisplayAdapter adapter, std::uint8_t attribute);

// What the display shows: in a graphics mode the 640x350 screen in its
// mode's colours; in text mode the 80x25 text screen drawn with the 8x8
// character set (640x200).
RgbImage CaptureScreen(pc::Pc& pc);
// The text screen alone, drawn as above.
RgbImage DrawTextScreen(pc::Pc& pc);

}  // namespace host
