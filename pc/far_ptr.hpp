#pragma once
// Real-mode addresses: a far pointer is segment:offset, a linear address is
// segment * 16 + offset. The 1 MB address space wraps at 20 bits, as on a PC
// with the A20 line off.
#include <cstdint>

namespace pc {

inline constexpr std::uint32_t kAddressSpaceBytes = 0x100000;  // 1 MB real-mode space
inline constexpr std::uint32_t kAddressMask = kAddressSpaceBytes - 1;

struct FarPtr {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

constexpr std::uint32_t LinearAddress(FarPtr p) {
  return (std::uint32_t{p.segment} << 4) + p.offset;
}

// Normalised far pointer (offset 0..15) for a linear address.
constexpr FarPtr NormalisedPointer(std::uint32_t linear) {
  return FarPtr{static_cast<std::uint16_t>((linear >> 4) & 0xFFFF),
                static_cast<std::uint16_t>(linear & 0xF)};
}

}  // namespace pc
