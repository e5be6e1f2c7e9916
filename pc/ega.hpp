#pragma once
// The EGA adapter: four planes of video memory behind the 64 KB graphics
// window at A000h, the sequencer's map mask (3C4h/3C5h) and the graphics
// controller (3CEh/3CFh) that combines processor writes with the latches.
#include <array>
#include <cstdint>

#include "hardware.hpp"
#include "zeroed_bytes.hpp"

#include "memory.hpp"
#include "port_bus.hpp"

namespace pc {

class Ega final : public MemoryMappedDevice, public PortDevice {
 public:
  static constexpr std::uint16_t kSequencerIndexPort = kEgaSequencerIndexPort;
  static constexpr std::uint16_t kSequencerDataPort = kEgaSequencerIndexPort + 1;
  static constexpr std::uint16_t kGraphicsIndexPort = kEgaGraphicsIndexPort;
  static constexpr std::uint16_t kGraphicsDataPort = kEgaGraphicsIndexPort + 1;

  static constexpr int kPlaneCount = 4;
  static constexpr std::uint32_t kPlaneBytes = 0x10000;  // the whole A000h window
  static constexpr int kBytesPerLine = 80;               // 640 pixels in modes 0Fh and 10h

  // Graphics controller registers.
  enum Register : std::uint8_t {
    kSetReset = 0,
    kEnableSetReset = 1,
    kColourCompare = 2,
    kFunctionSelect = 3,  // bits 0-2 rotate count, bits 3-4 function
    kReadMapSelect = 4,
    kMode = 5,  // bits 0-1 write mode, bit 3 read mode
    kMiscellaneous = 6,
    kColourDontCare = 7,
    kBitMask = 8,
  };
  static constexpr std::uint8_t kMapMaskIndex = 2;  // sequencer

  Ega();

  // The processor's view of the graphics window (offset from A0000h).
  std::uint8_t ReadByte(std::uint32_t offset) override;
  void WriteByte(std::uint32_t offset, std::uint8_t value) override;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // What the video BIOS does on a mode set: registers to their defaults,
  // every plane cleared.
  void Reset();

  // Direct views for the display and for tests (no latches involved).
  std::uint8_t PlaneByte(int plane, std::uint32_t offset) const { return planes_[Index(plane, offset)]; }
  // Colour 0..15 of pixel (x, y) of the 640-pixel-wide screen.
  std::uint8_t PixelColour(int x, int y) const;
  std::uint8_t GraphicsRegister(std::uint8_t index) const { return graphics_[index & 0x0F]; }
  std::uint8_t MapMask() const { return map_mask_; }

  // Counts every change of the picture, so a display redraws only when it
  // moved on since the last frame.
  std::uint64_t change_count() const { return change_count_; }

 private:
  static std::size_t Index(int plane, std::uint32_t offset) {
    return static_cast<std::size_t>(plane) * kPlaneBytes + (offset & (kPlaneBytes - 1));
  }
  std::uint8_t ReadColourCompare() const;
  std::uint8_t CombineWithLatch(std::uint8_t data, std::uint8_t latch) const;

  ZeroedBytes planes_;  // kPlaneCount planes of kPlaneBytes
  bool planes_written_ = false;  // since they were last cleared
  std::array<std::uint8_t, kPlaneCount> latches_{};
  std::array<std::uint8_t, 16> graphics_{};
  std::uint8_t graphics_index_ = 0;
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t map_mask_ = 0x0F;
  std::uint64_t change_count_ = 0;
};

}  // namespace pc
