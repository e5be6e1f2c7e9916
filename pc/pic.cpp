/*
 * Port reads return the mask register at its port and the in-service bits anywhere else.
 */
#include "pic.hpp"

namespace pc {

std::uint8_t Pic::In8(std::uint16_t port) {
  return port == kMaskPort ? mask_ : in_service_;
}

}  // namespace pc
