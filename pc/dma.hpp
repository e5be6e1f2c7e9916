#pragma once
// The first 8237 DMA controller (8-bit channels 0..3, ports 00h..0Fh) with its
// page registers (87h, 83h, 81h, 82h for channels 0..3).
//
// Single transfers only, as the Sound Blaster uses them: the device asks for
// one byte at a time. The address counts up (or down) within its 64 KB page:
// the page register is not carried into, as on the real chip. When the count
// passes 0 the channel reaches terminal count and, without
// auto-initialisation, masks itself. Reading a count or address register
// returns the current value, low byte then high byte through the flip-flop.
#include <array>
#include <cstdint>

#include "hardware.hpp"

#include "port_bus.hpp"

namespace pc {

class Memory;

class Dma final : public PortDevice {
 public:
  static constexpr std::uint16_t kMaskPort = kDmaMaskPort;
  static constexpr std::uint16_t kModePort = kDmaModePort;
  static constexpr std::uint16_t kFlipFlopPort = kDmaFlipFlopPort;

  explicit Dma(Memory& memory) : memory_(memory) {}

  // Ports 00h..0Fh and the four page registers.
  void ClaimPorts(PortBus& bus);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  // Memory to device (mode "read" transfer): false when the channel is masked
  // or not programmed for reading.
  bool ReadByte(int channel, std::uint8_t& byte);
  // Device to memory (mode "write" transfer): false when masked or not set up.
  bool WriteByte(int channel, std::uint8_t byte);

  bool Masked(int channel) const { return channels_[Index(channel)].masked; }
  std::uint16_t CurrentCount(int channel) const { return channels_[Index(channel)].current_count; }
  std::uint32_t CurrentAddress(int channel) const;

 private:
  struct Channel {
    std::uint16_t base_address = 0, current_address = 0;
    std::uint16_t base_count = 0, current_count = 0;
    std::uint8_t mode = 0;
    std::uint8_t page = 0;
    bool masked = true;
    bool terminal_count = false;
  };
  static std::size_t Index(int channel) { return static_cast<std::size_t>(channel & 3); }
  static int ChannelOfPage(std::uint16_t port);
  std::uint32_t Advance(Channel& c);  // linear address of this byte; steps the counters

  Memory& memory_;
  std::array<Channel, 4> channels_{};
  bool high_byte_next_ = false;  // the byte-pointer flip-flop
};

}  // namespace pc
