#pragma once
// The playback engine: the volume table and playing a range of sample bytes
// through the internal speaker, a parallel-port DAC or the Sound Blaster.
#include <array>
#include <cstdint>

#include "editor/core/model.hpp"
#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

enum class OutputClass : std::uint8_t { Speaker = 0, ParallelDac = 1, SoundBlaster = 2 };

inline constexpr std::uint16_t kSpeakerPort = 0x42;
inline constexpr std::uint16_t kSoundBlasterPort = 0xFFFF;

// The engine's settings that last between playbacks.
struct SoundEngine {
  std::array<std::uint8_t, 256> volume_table{};
  std::uint8_t volume = 100;
  OutputClass output_class = OutputClass::Speaker;
  std::uint16_t output_port = kSpeakerPort;
  std::uint16_t card_base_port = 0x220;
};

// Stores the volume (1..250) and builds the table from it.
void BuildVolumeTable(SoundEngine& engine, std::uint8_t volume);
// 42h: speaker; FFFFh: Sound Blaster; any other value: a parallel DAC's data port.
void SetOutputPort(SoundEngine& engine, std::uint16_t port);
// Plays `count` bytes from `start` at `rate_hz` with the sign and loop points
// of `slot`; returns when the range has ended or a key stopped it.
void PlaySample(pc::Pc& pc, SoundEngine& engine, const SampleSlots& slots, pc::FarPtr start, std::uint32_t count,
                std::uint16_t rate_hz, int slot, bool loop);

}  // namespace tov
