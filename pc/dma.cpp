/*
 * Models a four-channel DMA controller. Ports 0x00..0x0F and four page ports set each channel's
 * address, count, mode and mask. Devices then move bytes one at a time through ReadByte and
 * WriteByte, and each transfer steps the channel once in Advance. One flip-flop is shared by every
 * address and count port and picks the low or high byte of each 8-bit access. Terminal count is
 * latched per channel until the status port is read.
 */
#include "dma.hpp"

#include "memory.hpp"

namespace pc {
namespace {
constexpr std::uint8_t kTransferTypeMask = 0x0C;
constexpr std::uint8_t kTransferWrite = 0x04;  // device to memory
constexpr std::uint8_t kTransferRead = 0x08;   // memory to device
constexpr std::uint8_t kAutoInitialise = 0x10;
constexpr std::uint8_t kAddressDecrement = 0x20;
// The page port of channels 0..3, by index. The page supplies bits 16..23 of each transfer
// address.
constexpr std::uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};
}  // namespace

void Dma::ClaimPorts(PortBus& bus) {
  bus.Claim(0x00, 0x10, this);
  for (std::uint16_t p : kPagePorts) bus.Claim(p, 1, this);
}

int Dma::ChannelOfPage(std::uint16_t port) {
  for (int i = 0; i < 4; ++i) {
    if (kPagePorts[i] == port) return i;
  }
  return -1;
}

std::uint32_t Dma::CurrentAddress(int channel) const {
  const Channel& c = channels_[Index(channel)];
  return (std::uint32_t{c.page} << 16) | c.current_address;
}

void Dma::Out8(std::uint16_t port, std::uint8_t value) {
  if (const int page_of = ChannelOfPage(port); page_of >= 0) {
    channels_[static_cast<std::size_t>(page_of)].page = value;
    return;
  }
  if (port < 0x08) {
    Channel& c = channels_[port >> 1];
    const bool is_count = (port & 1) != 0;
    std::uint16_t& base = is_count ? c.base_count : c.base_address;
    std::uint16_t& current = is_count ? c.current_count : c.current_address;
    // Writing either byte sets both base and current, so the channel restarts from the new value.
    // After the flip-flop is cleared the low byte comes first: writing 0x34 then 0x12 gives
    // 0x1234.
    base = high_byte_next_ ? static_cast<std::uint16_t>((base & 0x00FF) | (value << 8))
                           : static_cast<std::uint16_t>((base & 0xFF00) | value);
    current = base;
    high_byte_next_ = !high_byte_next_;
    return;
  }
  switch (port) {
    case kMaskPort:
      channels_[value & 3].masked = (value & 0x04) != 0;
      break;
    case kModePort:
      // The whole byte is stored, channel bits included. Only the transfer type, auto-initialise
      // and decrement bits are tested later.
      channels_[value & 3].mode = value;
      break;
    case kFlipFlopPort:
      high_byte_next_ = false;
      break;
    case 0x0D:  // master clear
      for (Channel& c : channels_) c.masked = true;
      high_byte_next_ = false;
      break;
    case 0x0E:  // clear all mask bits
      for (Channel& c : channels_) c.masked = false;
      break;
    case 0x0F:  // write all mask bits
      for (std::size_t i = 0; i < 4; ++i) channels_[i].masked = (value >> i & 1) != 0;
      break;
    default:
      break;
  }
}

std::uint8_t Dma::In8(std::uint16_t port) {
  if (const int page_of = ChannelOfPage(port); page_of >= 0) return channels_[static_cast<std::size_t>(page_of)].page;
  if (port < 0x08) {
    const Channel& c = channels_[port >> 1];
    const std::uint16_t current = (port & 1) != 0 ? c.current_count : c.current_address;
    // Reads the current value, not the base, and steps the same flip-flop that writes use.
    const auto byte = static_cast<std::uint8_t>(high_byte_next_ ? current >> 8 : current & 0xFF);
    high_byte_next_ = !high_byte_next_;
    return byte;
  }
  if (port == 0x08) {  // status: terminal count bits, cleared by the read
    std::uint8_t status = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      if (channels_[i].terminal_count) status |= static_cast<std::uint8_t>(1u << i);
      channels_[i].terminal_count = false;
    }
    return status;
  }
  return 0xFF;
}

std::uint32_t Dma::Advance(Channel& c) {
  // The address is taken before stepping. The step wraps within 16 bits and never carries into the
  // page, so a transfer stays inside one 64 KiB page.
  const std::uint32_t linear = (std::uint32_t{c.page} << 16) | c.current_address;
  c.current_address = static_cast<std::uint16_t>((c.mode & kAddressDecrement) != 0 ? c.current_address - 1
                                                                                 : c.current_address + 1);
  // Terminal count comes when the count steps past 0, so a count of N moves N+1 bytes. For
  // example, a count of 3 moves bytes at 3, 2, 1 and 0, and latches terminal count on the fourth.
  if (c.current_count-- == 0) {  // passed 0: terminal count
    c.terminal_count = true;
    // Auto-initialise reloads from the base registers and stays unmasked. Otherwise the channel
    // masks itself, and transfers are refused until it is unmasked.
    if ((c.mode & kAutoInitialise) != 0) {
      c.current_address = c.base_address;
      c.current_count = c.base_count;
    } else {
      c.masked = true;
    }
  }
  return linear;
}

bool Dma::ReadByte(int channel, std::uint8_t& byte) {
  Channel& c = channels_[Index(channel)];
  // Transfers run only on an unmasked channel whose mode is memory-to-device. When this returns
  // false, `byte` is left untouched.
  if (c.masked || (c.mode & kTransferTypeMask) != kTransferRead) return false;
  byte = memory_.Read8(Advance(c));
  return true;
}

bool Dma::WriteByte(int channel, std::uint8_t byte) {
  Channel& c = channels_[Index(channel)];
  if (c.masked || (c.mode & kTransferTypeMask) != kTransferWrite) return false;
  memory_.Write8(Advance(c), byte);
  return true;
}

}  // namespace pc
