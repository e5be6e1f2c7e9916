#include "screen_image.hpp"

namespace host {

// Placeholder until the adapter model renders its planes: a black screen.
RgbImage CaptureScreen(pc::Pc&) {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3), 0);
  return image;
}

}  // namespace host
