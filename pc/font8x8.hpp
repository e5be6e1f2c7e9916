#pragma once
// The 8x8 character set of the video BIOS, code page 437: 256 glyphs of 8
// bytes, top row first, leftmost pixel in bit 7. Built from a Linux console
// font by tools/fontgen when the project is built.
#include <array>
#include <cstdint>

namespace pc {

inline constexpr std::size_t kFont8x8Bytes = 256 * 8;
extern const std::array<std::uint8_t, kFont8x8Bytes> kFont8x8;

}  // namespace pc
