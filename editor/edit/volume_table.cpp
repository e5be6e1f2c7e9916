#include "volume_table.hpp"

#include "editor/edit/byte_map.hpp"
#include "editor/sound/playback.hpp"

namespace tov {

VolumeTable VolumeTableFor(std::uint8_t volume) {
  SoundEngine scratch;
  BuildVolumeTable(scratch, volume);
  return scratch.volume_table;
}

void ApplyVolumeTable(std::span<std::uint8_t> bytes, const VolumeTable& table, std::uint8_t in_sign,
                      std::uint8_t out_sign) {
  // The sign flips fold into the table, so the pass is one lookup per byte.
  ByteMap map{};
  for (int b = 0; b < 256; ++b) {
    map[static_cast<std::size_t>(b)] =
        static_cast<std::uint8_t>(table[static_cast<std::size_t>(b ^ in_sign)] ^ out_sign);
  }
  MapBytes(bytes, map);
}

}  // namespace tov
