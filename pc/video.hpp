#pragma once
// The EGA adapter: graphics controller (3CEh/3CFh), four-plane video memory
// at A000h, and the video BIOS services (INT 10h) the programs use.
//
// Placeholder interface; the adapter model is filled in with the EGA work.
#include <cstdint>

#include "far_ptr.hpp"
#include "memory.hpp"
#include "port_bus.hpp"

namespace pc {

class Pc;

class Ega final : public MemoryMappedDevice, public PortDevice {
 public:
  std::uint8_t ReadByte(std::uint32_t) override { return 0; }
  void WriteByte(std::uint32_t, std::uint8_t) override {}
  std::uint8_t In8(std::uint16_t) override { return 0xFF; }
  void Out8(std::uint16_t, std::uint8_t) override {}
};

class VideoBios {
 public:
  explicit VideoBios(Pc& pc) : pc_(pc) {}
  void SetMode(std::uint8_t mode);
  std::uint8_t Mode() const { return mode_; }
  FarPtr Font8x8() const { return FarPtr{0xF000, 0xFA6E}; }

 private:
  Pc& pc_;
  std::uint8_t mode_ = 0x03;
};

}  // namespace pc
