#pragma once
// The video BIOS services (INT 10h) the programs use, over the EGA adapter
// (ega.hpp) and the colour text buffer at B800h.
#include <cstdint>

#include "hardware.hpp"

#include "ega.hpp"
#include "far_ptr.hpp"

namespace pc {

class Pc;

class VideoBios {
 public:
  static constexpr std::uint8_t kModeText80x25 = kVideoModeText80x25;
  static constexpr std::uint8_t kModeMono640x350 = kVideoModeEgaMono;
  static constexpr std::uint8_t kModeColour640x350 = kVideoModeEgaColour;

  // Where the adapter's ROM (C000h) keeps its whole 8x8 character set, all
  // 256 glyphs in one table. (The system ROM's table at F000:FA6E holds only
  // the first 128.)
  static constexpr FarPtr kFont8x8Address{0xC000, 0x3000};
  static constexpr std::uint32_t kTextBufferAddress = 0xB8000;
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;
  static constexpr std::uint8_t kBlankAttribute = 0x07;  // light grey on black

  // Power-on: the character set is placed in the ROM area and the text mode
  // is set up, without telling the host (nothing has been shown yet).
  explicit VideoBios(Pc& pc);

  // AH=00h: sets the mode and clears the screen. Modes other than 03h, 0Fh
  // and 10h are not provided by this adapter and leave everything as it is.
  void SetMode(std::uint8_t mode);
  std::uint8_t Mode() const { return mode_; }
  bool InGraphicsMode() const { return IsGraphicsMode(mode_); }

  // AX=1130h, BH=03h: ES:BP = the 8x8 character set.
  FarPtr Font8x8() const { return kFont8x8Address; }

 private:
  void ClearTextBuffer();
  void RecordMode();

  Pc& pc_;
  std::uint8_t mode_ = kModeText80x25;
};

}  // namespace pc
