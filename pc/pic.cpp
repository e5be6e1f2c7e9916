#include "pic.hpp"

namespace pc {

std::uint8_t Pic::In8(std::uint16_t port) {
  return port == kMaskPort ? mask_ : in_service_;
}

void Pic::Out8(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
    StopClock();
    return;
  }
  if (value == 0x20) {  // non-specific EOI: clear the highest-priority bit in service
    in_service_ &= static_cast<std::uint8_t>(in_service_ - 1);
  }
}

}  // namespace pc
