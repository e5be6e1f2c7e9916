#include "port_bus.hpp"

namespace pc {

void PortBus::Claim(std::uint16_t first, std::uint16_t count, PortDevice* device) {
  for (std::uint32_t p = first; p < std::uint32_t{first} + count && p < 0x10000; ++p) devices_[p] = device;
}

void PortBus::Release(std::uint16_t first, std::uint16_t count) { Claim(first, count, nullptr); }

std::uint8_t PortBus::In8(std::uint16_t port) {
  PortDevice* d = devices_[port];
  return d != nullptr ? d->In8(port) : 0xFF;
}

void PortBus::Out8(std::uint16_t port, std::uint8_t value) {
  if (PortDevice* d = devices_[port]; d != nullptr) d->Out8(port, value);
}

}  // namespace pc
