/*
 * Turns what the emulated display shows into an RgbImage. In a graphics mode each of the 640x350
 * EGA pixels is mapped to a colour by DisplayColour; in text mode DrawTextScreen renders the 80x25
 * cells with the 8x8 font read from the PC's memory, coloured by TextCellColours for the current
 * adapter. CaptureScreen chooses between the two by the video BIOS mode.
 */
#include "screen_image.hpp"

namespace host {

Rgb DisplayColour(std::uint8_t mode, std::uint8_t colour) {
  if (mode == pc::kVideoModeEgaMono) {
    // In mode 0Fh bit 0 is the video plane and bit 2 the intensity plane; for example colour 5 has
    // both and is bright, colour 4 is normal and colour 2 is black.
    const bool video = (colour & 0x01) != 0;
    const bool intensity = (colour & 0x04) != 0;
    if (video && intensity) return kMonoBright;
    if (video || intensity) return kMonoNormal;
    return kMonoBlack;
  }
  // Other modes use the low four bits as an index into the default EGA palette.
  return kEgaColours[colour & 0x0F];
}

CellColours TextCellColours(pc::DisplayAdapter adapter, std::uint8_t attribute) {
  if (adapter == pc::DisplayAdapter::kHerculesMono) {
    // Mask 77h drops blink (bit 7) and intensity (bit 3): 00h is invisible, 70h inverse, anything
    // else, underline included, normal text. For example 0Fh is bright on black, F0h black on
    // normal.
    const std::uint8_t look = attribute & 0x77;
    const bool bright = (attribute & 0x08) != 0;
    if (look == 0x00) return {kMonoBlack, kMonoBlack};
    if (look == 0x70) return {kMonoBlack, bright ? kMonoBright : kMonoNormal};
    return {bright ? kMonoBright : kMonoNormal, kMonoBlack};
  }
  // Colour adapter: the low nibble is the foreground, bits 4 to 6 the background, and bit 7 is
  // ignored; for example 1Eh gives palette 14 (yellow) on palette 1 (blue).
  return {kEgaColours[attribute & 0x0F], kEgaColours[(attribute >> 4) & 0x07]};
}

RgbImage DrawTextScreen(pc::Pc& pc) {
  RgbImage image;
  image.width = kTextImageWidth;
  image.height = kTextImageHeight;
  image.rgb.assign(static_cast<std::size_t>(kTextImageWidth * kTextImageHeight * 3), 0);
  const pc::TextScreen::Cells cells = pc.video_bios().text_screen().Snapshot();
  // Each character of the font has 8 bytes, one per pixel row, with the top bit as the leftmost
  // pixel.
  const std::uint32_t font = pc::LinearAddress(pc.video_bios().Font8x8());
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      const pc::TextCell cell = cells[static_cast<std::size_t>(row * pc::TextScreen::kColumns + column)];
      const CellColours colours = TextCellColours(pc.video_bios().adapter(), cell.attribute);
      for (int line = 0; line < 8; ++line) {
        // The font is read from the PC's memory at each glyph, so the picture uses the font bytes
        // as they are at capture time.
        const std::uint8_t bits = pc.memory().Read8(font + cell.character * 8u + static_cast<std::uint32_t>(line));
        for (int x = 0; x < 8; ++x) {
          const Rgb c = (bits & (0x80 >> x)) != 0 ? colours.foreground : colours.background;
          const std::size_t at = static_cast<std::size_t>(((row * 8 + line) * kTextImageWidth + column * 8 + x) * 3);
          image.rgb[at] = c.r;
          image.rgb[at + 1] = c.g;
          image.rgb[at + 2] = c.b;
        }
      }
    }
  }
  return image;
}

RgbImage CaptureScreen(pc::Pc& pc) {
  // A text mode gives the 640x200 text drawing instead, so the image size depends on the mode.
  if (!pc.video_bios().InGraphicsMode()) return DrawTextScreen(pc);
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.rgb.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3), 0);
  const std::uint8_t mode = pc.video_bios().Mode();
  const pc::Ega& ega = pc.ega();
  std::size_t i = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Pixels go out in row order, three bytes each, the layout WritePng expects.
      const Rgb c = DisplayColour(mode, ega.PixelColour(x, y));
      image.rgb[i++] = c.r;
      image.rgb[i++] = c.g;
      image.rgb[i++] = c.b;
    }
  }
  return image;
}

}  // namespace host
