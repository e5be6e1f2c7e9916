/*
 * Records one device pointer per port over a run; release stores null.
 */
#include "port_bus.hpp"

namespace pc {

void PortBus::Claim(std::uint16_t first, std::uint16_t count, PortDevice* device) {
  // The 32-bit counter stops a run at FFFFh instead of wrapping to port 0.
  for (std::uint32_t p = first; p < std::uint32_t{first} + count && p < 0x10000; ++p) devices_[p] = device;
}

void PortBus::Release(std::uint16_t first, std::uint16_t count) { Claim(first, count, nullptr); }


}  // namespace pc
