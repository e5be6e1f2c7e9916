#include "playback.hpp"

#include <cmath>

#include "pc/pc.hpp"

namespace tov {

void BuildVolumeTable(SoundEngine& engine, std::uint8_t volume) {
  engine.volume = volume;
  for (int i = 128; i < 256; ++i) {
    const double x = volume * (i - 128) / 100.0 + 128.0;
    const int rounded = static_cast<int>(std::floor(x + 0.5));
    engine.volume_table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rounded > 255 ? 255 : rounded);
  }
  for (int i = 0; i < 128; ++i) {
    engine.volume_table[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(255 - engine.volume_table[static_cast<std::size_t>(255 - i)]);
  }
}

void SetOutputPort(SoundEngine& engine, std::uint16_t port) {
  engine.output_port = port;
  if (port == kSpeakerPort) {
    engine.output_class = OutputClass::Speaker;
  } else if (port == kSoundBlasterPort) {
    engine.output_class = OutputClass::SoundBlaster;
  } else {
    engine.output_class = OutputClass::ParallelDac;
  }
}

// Placeholder until the engine drives the timer and outputs: plays nothing.
void PlaySample(pc::Pc&, SoundEngine&, const SampleSlots&, pc::FarPtr, std::uint32_t, std::uint16_t, int, bool) {}

}  // namespace tov
