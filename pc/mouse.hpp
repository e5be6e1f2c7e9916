#pragma once
// The mouse driver's services (INT 33h): reset and the motion counters.
#include <cstdint>

namespace pc {

class MouseDriver {
 public:
  void SetInstalled(bool installed) { installed_ = installed; }
  // AX=0000h: FFFFh when a driver is installed, 0 otherwise.
  std::uint16_t Reset();
  // AX=000Bh: horizontal motion in mickeys since the last read.
  std::int16_t ReadMotionX();
  // The host moves the mouse.
  void AddMotion(int mickeys_x);

 private:
  bool installed_ = true;
  std::int32_t motion_x_ = 0;
};

}  // namespace pc
