#pragma once
// Conversions between far pointers and 32-bit linear addresses.
#include <cstdint>

#include "pc/far_ptr.hpp"

namespace tov {

using pc::FarPtr;

// segment * 16 + offset.
constexpr std::uint32_t LinearOf(FarPtr p) { return pc::LinearAddress(p); }

// Normalised pointer: segment = (linear shr 4) mod 65536, offset = linear mod 16.
constexpr FarPtr PointerOf(std::uint32_t linear) {
  return FarPtr{static_cast<std::uint16_t>((linear >> 4) & 0xFFFF), static_cast<std::uint16_t>(linear & 0xF)};
}

}  // namespace tov
