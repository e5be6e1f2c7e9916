#pragma once
// The picture the PC's display shows right now, as RGB.
#include "host/png_writer.hpp"
#include "pc/pc.hpp"

namespace host {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;

// The 640x350 graphics screen in its mode's colours (mode 10h: the 16 EGA
// colours; mode 0Fh: black, normal and bright).
RgbImage CaptureScreen(pc::Pc& pc);

}  // namespace host
