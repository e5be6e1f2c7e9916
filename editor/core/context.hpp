#pragma once
// Everything tov keeps for one run: the settings record, the two slots and
// the paste buffer in sample memory, the main loop's state and the sound
// output. RunTov owns one and hands it to the code that needs it.
#include <cstdint>

#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"
#include "editor/sound/playback.hpp"
#include "editor/sound/sb_driver.hpp"

namespace pc {
class Pc;
}

namespace tov {

inline constexpr std::uint8_t kVideoModeColour = 0x10;  // EGA 640x350, 16 colours
inline constexpr std::uint8_t kVideoModeMono = 0x0F;    // EGA 640x350 monochrome (/M)

// OutputDevice values: 0 speaker, 1..4 parallel DAC on LPT1..LPT4, 5 Sound Blaster.
inline constexpr std::uint8_t kDeviceSpeaker = 0;
inline constexpr std::uint8_t kDeviceSoundBlaster = 5;

struct EditorContext {
  explicit EditorContext(pc::Pc& machine) : pc(machine) {}

  pc::Pc& pc;
  ConfigRecord config;
  SampleSlots slots;
  ClipBuffer clip;
  EditorState state;
  SoundEngine engine;
  SbDriver sb_driver;

  // Sample memory: the heap from its origin up to MemoryTop (linear addresses).
  std::uint32_t heap_origin = std::uint32_t{kHeapOriginParagraph} * 16;
  std::uint32_t memory_top = kMemoryTop;

  bool mouse_present = false;
  std::uint8_t output_device = kDeviceSpeaker;
  std::uint8_t video_mode = kVideoModeColour;
  bool player_mode = false;
  std::uint16_t player_rate_hz = 0;
};

}  // namespace tov
