#include "screen_image.hpp"

namespace host {

Rgb DisplayColour(std::uint8_t mode, std::uint8_t colour) {
  if (mode == pc::kVideoModeEgaMono) {
    const bool video = (colour & 0x01) != 0;
    const bool intensity = (colour & 0x04) != 0;
    if (video && intensity) return kMonoBright;
    if (video || intensity) return kMonoNormal;
    return kMonoBlack;
  }
  return kEgaColours[colour & 0x0F];
}

RgbImage CaptureScreen(pc::Pc& pc) {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3), 0);
  if (!pc.video_bios().InGraphicsMode()) return image;
  const std::uint8_t mode = pc.video_bios().Mode();
  const pc::Ega& ega = pc.ega();
  std::size_t i = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Rgb c = DisplayColour(mode, ega.PixelColour(x, y));
      image.rgb[i++] = c.r;
      image.rgb[i++] = c.g;
      image.rgb[i++] = c.b;
    }
  }
  return image;
}

}  // namespace host
