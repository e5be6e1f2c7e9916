#pragma once
// Volume scaling of sample bytes through a 256-byte volume table, the same
// table playback sends every byte through (built by BuildVolumeTable). Echo
// and Resample use it to change the loudness of the bytes themselves.
#include <array>
#include <cstdint>
#include <span>

namespace tov {

// T[u]: the unsigned byte u (128 = silence) scaled by volume/100 around 128.
using VolumeTable = std::array<std::uint8_t, 256>;

// The table playback would use at `volume` (1..250, 100 = unchanged), built
// by the playback engine's own rule so both always agree to the byte.
// Leaves the engine's current volume alone.
VolumeTable VolumeTableFor(std::uint8_t volume);

// Every byte b becomes T[b XOR in_sign] XOR out_sign. The sign values are
// 00h (unsigned bytes) or 80h (signed bytes); different values convert the
// storage type in the same pass (unsigned to signed and back).
void ApplyVolumeTable(std::span<std::uint8_t> bytes, const VolumeTable& table, std::uint8_t in_sign,
                      std::uint8_t out_sign);

}  // namespace tov
