#include "pic.hpp"

#include <bit>

namespace pc {

int Pic::Pending() const {
  const auto asking = static_cast<std::uint8_t>(request_ & ~mask_);
  if (asking == 0) return -1;  // nothing unmasked is asking
  // Line 0 has the highest priority; a request waits behind any line of
  // equal or higher priority in service.
  const int irq = std::countr_zero(asking);
  return irq < std::countr_zero(in_service_) ? irq : -1;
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
    in_service_ &= static_cast<std::uint8_t>(in_service_ - 1);
  }
}

}  // namespace pc
