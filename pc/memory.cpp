/*
 * Backs the address space with a RAM array and sends byte accesses in A0000h–AFFFFh to the mapped
 * graphics device, at offsets from the window start. Word and far-pointer accesses are built from
 * byte accesses, low byte first, so each byte is routed on its own; Ram bypasses the window.
 */
#include "memory.hpp"

#include <algorithm>

namespace pc {

Memory::Memory() : ram_(kAddressSpaceBytes) {}

std::uint8_t Memory::ReadGraphics(std::uint32_t linear) { return graphics_->ReadByte(linear - kGraphicsWindowStart); }

void Memory::Write8(std::uint32_t linear, std::uint8_t value) {
  linear &= kAddressMask;
  if (graphics_ != nullptr && InGraphicsWindow(linear)) {
    graphics_->WriteByte(linear - kGraphicsWindowStart, value);
    return;
  }
  ram_[linear] = value;
}

void Memory::Write16(std::uint32_t linear, std::uint16_t value) {
  Write8(linear, static_cast<std::uint8_t>(value & 0xFF));
  Write8(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

void Memory::WriteFarPtr(std::uint32_t linear, FarPtr value) {
  Write16(linear, value.offset);
  Write16(linear + 2, value.segment);
}

std::span<std::uint8_t> Memory::Ram(std::uint32_t linear, std::uint32_t length_bytes) {
  linear &= kAddressMask;
  const std::uint32_t available = kAddressSpaceBytes - linear;
  return {ram_.data() + linear, std::min(length_bytes, available)};
}

}  // namespace pc
