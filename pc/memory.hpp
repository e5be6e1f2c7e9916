#pragma once
// The 1 MB real-mode memory. Plain RAM everywhere except the 64 KB graphics
// window at A000h, which is routed to the video adapter's planes.
#include <cstdint>
#include <span>

#include "far_ptr.hpp"
#include "zeroed_bytes.hpp"

namespace pc {

// A device that answers memory accesses in a window of the address space.
class MemoryMappedDevice {
 public:
  virtual ~MemoryMappedDevice() = default;
  virtual std::uint8_t ReadByte(std::uint32_t offset) = 0;
  virtual void WriteByte(std::uint32_t offset, std::uint8_t value) = 0;
};

class Memory {
 public:
  static constexpr std::uint32_t kGraphicsWindowStart = 0xA0000;
  static constexpr std::uint32_t kGraphicsWindowEnd = 0xB0000;

  Memory();

  std::uint8_t Read8(std::uint32_t linear) {
    linear &= kAddressMask;
    if (graphics_ != nullptr && InGraphicsWindow(linear)) return ReadGraphics(linear);
    return ram_[linear];
  }
  void Write8(std::uint32_t linear, std::uint8_t value);
  std::uint16_t Read16(std::uint32_t linear) {
    return static_cast<std::uint16_t>(Read8(linear) | (Read8(linear + 1) << 8));
  }
  void Write16(std::uint32_t linear, std::uint16_t value);
  // Offset word, then segment word.
  FarPtr ReadFarPtr(std::uint32_t linear) { return FarPtr{Read16(linear + 2), Read16(linear)}; }
  void WriteFarPtr(std::uint32_t linear, FarPtr value);

  std::uint8_t Read8(FarPtr p) { return Read8(LinearAddress(p)); }
  void Write8(FarPtr p, std::uint8_t v) { Write8(LinearAddress(p), v); }
  std::uint16_t Read16(FarPtr p) { return Read16(LinearAddress(p)); }
  void Write16(FarPtr p, std::uint16_t v) { Write16(LinearAddress(p), v); }

  // Direct access to RAM (not the graphics window), for block moves and
  // loaders. The span is clipped at the 1 MB limit.
  std::span<std::uint8_t> Ram(std::uint32_t linear, std::uint32_t length_bytes);
  std::span<std::uint8_t> AllRam() { return ram_.elements(); }

  void MapGraphicsWindow(MemoryMappedDevice* device) { graphics_ = device; }

 private:
  static bool InGraphicsWindow(std::uint32_t linear) {
    return linear >= kGraphicsWindowStart && linear < kGraphicsWindowEnd;
  }
  std::uint8_t ReadGraphics(std::uint32_t linear);
  ZeroedBytes ram_;  // kAddressSpaceBytes, zero at power-on
  MemoryMappedDevice* graphics_ = nullptr;  // not owned; the PC owns its adapter
};

}  // namespace pc
