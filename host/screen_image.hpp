#pragma once
// The picture the PC's display shows right now, as RGB.
#include <array>
#include <cstdint>

#include "host/png_writer.hpp"
#include "pc/pc.hpp"

namespace host {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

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

// The 640x350 graphics screen in its mode's colours. In text mode the
// graphics planes are not shown and the picture is black.
RgbImage CaptureScreen(pc::Pc& pc);

}  // namespace host
