#include "video.hpp"

#include "pc.hpp"

namespace pc {

void VideoBios::SetMode(std::uint8_t mode) {
  pc_.host().BeforeVideoModeSet(pc_, mode);
  mode_ = mode;
}

}  // namespace pc
