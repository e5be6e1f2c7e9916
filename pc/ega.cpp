/*
 * Emulates EGA planar video memory: four 64 KB planes held in one buffer and reached through
 * Index. Every ReadByte loads all four latches, then returns one plane or a colour-compare result.
 * WriteByte combines the processor byte or set/reset with those latches, under the function, bit
 * mask and map mask registers. Out8 sets these registers through index/data port pairs. Because
 * the latches change only on reads, a read must come before a write that should merge with what is
 * on screen. Every write and every Reset increments change_count_.
 */
#include "ega.hpp"

#include <bit>

namespace pc {
namespace {

constexpr std::uint8_t kAllPlanes = 0x0F;

// Spreads one bit of a colour over all eight pixels. For example, colour 5 in plane 2 gives FFh.
std::uint8_t PlaneBitsOf(std::uint8_t colour, int plane) { return (colour >> plane) & 1 ? 0xFF : 0x00; }

}  // namespace

Ega::Ega() : planes_(static_cast<std::size_t>(kPlaneCount) * kPlaneBytes) { Reset(); }

void Ega::Reset() {
  // Planes nothing was written to since they were cleared are still zero
  // (and, fresh from the system, perhaps not even there yet).
  if (planes_written_) std::fill(planes_.elements().begin(), planes_.elements().end(), std::uint8_t{0});
  planes_written_ = false;
  latches_.fill(0);
  graphics_.fill(0);
  // By default all four planes take part in colour compare, and every bit comes from the data.
  graphics_[kColourDontCare] = 0x0F;
  graphics_[kBitMask] = 0xFF;
  graphics_index_ = 0;
  sequencer_index_ = 0;
  map_mask_ = kAllPlanes;
  ++change_count_;
}

std::uint8_t Ega::ReadByte(std::uint32_t offset) {
  for (int p = 0; p < kPlaneCount; ++p) latches_[static_cast<std::size_t>(p)] = planes_[Index(p, offset)];
  // Bit 3 of the mode register selects read mode 1.
  if ((graphics_[kMode] & 0x08) != 0) return ReadColourCompare();
  return latches_[graphics_[kReadMapSelect] & 0x03];
}

// Read mode 1: a bit is set where the pixel's colour matches the colour
// compare register in the planes that "colour don't care" selects.
std::uint8_t Ega::ReadColourCompare() const {
  std::uint8_t match = 0xFF;
  for (int p = 0; p < kPlaneCount; ++p) {
    if (((graphics_[kColourDontCare] >> p) & 1) == 0) continue;
    const std::uint8_t want = PlaneBitsOf(graphics_[kColourCompare], p);
    // This marks a bit where the latch equals the wanted colour bit. For example, latch F0h with
    // want FFh leaves F0h.
    match &= static_cast<std::uint8_t>(~(latches_[static_cast<std::size_t>(p)] ^ want));
  }
  return match;
}

std::uint8_t Ega::CombineWithLatch(std::uint8_t data, std::uint8_t latch) const {
  // The function in bits 3-4: 0 replaces the latch, 1 is AND, 2 is OR and 3 is XOR.
  switch ((graphics_[kFunctionSelect] >> 3) & 0x03) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
  }
}

void Ega::WriteByte(std::uint32_t offset, std::uint8_t value) {
  const std::uint8_t write_mode = graphics_[kMode] & 0x03;
  const int rotate = graphics_[kFunctionSelect] & 0x07;
  // For example, 81h rotated right by 1 is C0h.
  const std::uint8_t rotated = std::rotr(value, rotate);
  const std::uint8_t mask = graphics_[kBitMask];
  for (int p = 0; p < kPlaneCount; ++p) {
    if (((map_mask_ >> p) & 1) == 0) continue;
    const std::uint8_t latch = latches_[static_cast<std::size_t>(p)];
    std::uint8_t result = latch;
    if (write_mode == 1) {
      // Write mode 1 copies the latches filled by the last read, which moves a byte of all four
      // planes at once.
      result = latch;  // the latches are stored unchanged
    } else {
      std::uint8_t data = 0;
      if (write_mode == 2) {
        data = PlaneBitsOf(value, p);  // the processor byte is a colour
      } else if (((graphics_[kEnableSetReset] >> p) & 1) != 0) {
        data = PlaneBitsOf(graphics_[kSetReset], p);
      } else {
        data = rotated;
      }
      const std::uint8_t combined = CombineWithLatch(data, latch);
      // Bits cleared in the bit mask keep the latch's value.
      result = static_cast<std::uint8_t>((combined & mask) | (latch & ~mask));
    }
    planes_[Index(p, offset)] = result;
  }
  planes_written_ = true;
  ++change_count_;
}

std::uint8_t Ega::In8(std::uint16_t port) {
  switch (port) {
    case kSequencerIndexPort: return sequencer_index_;
    // Only the map mask can be read back; any other sequencer index reads FFh.
    case kSequencerDataPort: return sequencer_index_ == kMapMaskIndex ? map_mask_ : 0xFF;
    case kGraphicsIndexPort: return graphics_index_;
    case kGraphicsDataPort: return graphics_[graphics_index_ & 0x0F];
    default: return 0xFF;
  }
}

void Ega::Out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kSequencerIndexPort: sequencer_index_ = value; break;
    case kSequencerDataPort:
      // Only the low four bits count, one for each plane.
      if (sequencer_index_ == kMapMaskIndex) map_mask_ = value & kAllPlanes;
      break;
    case kGraphicsIndexPort: graphics_index_ = value; break;
    case kGraphicsDataPort: graphics_[graphics_index_ & 0x0F] = value; break;
    default: break;
  }
}

std::uint8_t Ega::PixelColour(int x, int y) const {
  // For example, pixel (13, 2) is in byte 2 * 80 + 1 = 161, at shift 2.
  const auto offset = static_cast<std::uint32_t>(y * kBytesPerLine + x / 8);
  const int shift = 7 - (x % 8);
  std::uint8_t colour = 0;
  for (int p = 0; p < kPlaneCount; ++p) {
    colour |= static_cast<std::uint8_t>(((planes_[Index(p, offset)] >> shift) & 1) << p);
  }
  return colour;
}

}  // namespace pc
