#include "pic.hpp"

namespace pc {

int Pic::Pending() const {
  if ((request_ & ~mask_) == 0) return -1;  // nothing unmasked is asking
  for (int irq = 0; irq < 8; ++irq) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
    if (in_service_ & bit) return -1;  // equal or higher priority in service
    if ((request_ & bit) && !(mask_ & bit)) return irq;
  }
  return -1;
}

void Pic::Acknowledge(int irq) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
  request_ &= static_cast<std::uint8_t>(~bit);
  in_service_ |= bit;
}

std::uint8_t Pic::In8(std::uint16_t port) {
  return port == kMaskPort ? mask_ : in_service_;
}

void Pic::Out8(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
    return;
  }
  if (value == 0x20) {  // non-specific EOI: clear the highest-priority bit in service
    for (int irq = 0; irq < 8; ++irq) {
      const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
      if (in_service_ & bit) {
        in_service_ &= static_cast<std::uint8_t>(~bit);
        break;
      }
    }
  }
}

}  // namespace pc
