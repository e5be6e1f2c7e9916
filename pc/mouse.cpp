/*
 * Adds horizontal mickeys only while installed, bounded at one million either way; each read
 * returns the count clamped to 16 bits and clears it.
 */
#include "mouse.hpp"

#include <algorithm>

namespace pc {

std::uint16_t MouseDriver::Reset() {
  motion_x_ = 0;
  return installed_ ? 0xFFFF : 0x0000;
}

std::int16_t MouseDriver::ReadMotionX() {
  const auto v = static_cast<std::int16_t>(std::clamp(motion_x_, -32768, 32767));
  motion_x_ = 0;
  return v;
}

void MouseDriver::AddMotion(int mickeys_x) {
  if (installed_) motion_x_ = std::clamp(motion_x_ + mickeys_x, -1'000'000, 1'000'000);
}

}  // namespace pc
