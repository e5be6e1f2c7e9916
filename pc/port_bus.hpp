#pragma once
// The I/O port space. Devices claim ports; an unclaimed port reads FFh
// (nothing drives the bus) and ignores writes.
#include <cstdint>

#include "zeroed_bytes.hpp"

namespace pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t In8(std::uint16_t port) = 0;
  virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
};

class PortBus {
 public:
  PortBus() : devices_(kPorts) {}
  void Claim(std::uint16_t first, std::uint16_t count, PortDevice* device);
  void Release(std::uint16_t first, std::uint16_t count);
  PortDevice* DeviceAt(std::uint16_t port) const { return devices_[port]; }

  std::uint8_t In8(std::uint16_t port) {
    PortDevice* d = devices_[port];
    return d != nullptr ? d->In8(port) : 0xFF;
  }
  void Out8(std::uint16_t port, std::uint8_t value) {
    if (PortDevice* d = devices_[port]; d != nullptr) d->Out8(port, value);
  }

 private:
  static constexpr std::size_t kPorts = 0x10000;
  // By port, null where nothing is claimed (not owned; the PC owns its
  // devices). Zeroed by the system: the pages of ports nobody claims are
  // never touched.
  ZeroedArray<PortDevice*> devices_;
};

}  // namespace pc
