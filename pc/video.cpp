#include "video.hpp"

#include <algorithm>

#include "font8x8.hpp"
#include "pc.hpp"

namespace pc {
namespace {
// BIOS data area: current video mode and the number of text columns.
constexpr std::uint32_t kBiosVideoMode = 0x449;
constexpr std::uint32_t kBiosColumns = 0x44A;
}  // namespace

VideoBios::VideoBios(Pc& pc) : pc_(pc) {
  const auto rom = pc_.memory().Ram(LinearAddress(kFont8x8Address), kFont8x8Bytes);
  std::copy(kFont8x8.begin(), kFont8x8.end(), rom.begin());
  ClearTextBuffer();
  RecordMode();
}

void VideoBios::SetMode(std::uint8_t mode) {
  if (mode != kModeText80x25 && mode != kModeMono640x350 && mode != kModeColour640x350) return;
  pc_.host().BeforeVideoModeSet(pc_, mode);
  mode_ = mode;
  pc_.ega().Reset();
  if (mode == kModeText80x25) ClearTextBuffer();
  RecordMode();
}

void VideoBios::ClearTextBuffer() {
  const auto cells = pc_.memory().Ram(kTextBufferAddress, kTextColumns * kTextRows * 2);
  for (std::size_t i = 0; i + 1 < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = kBlankAttribute;
  }
}

void VideoBios::RecordMode() {
  pc_.memory().Write8(kBiosVideoMode, mode_);
  pc_.memory().Write16(kBiosColumns, kTextColumns);
}

}  // namespace pc
