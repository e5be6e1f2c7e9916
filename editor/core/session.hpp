#pragma once
// One run of tov: the settings record, sample memory with both slots and the
// paste buffer, the main loop's state, the sound output, the Sound Blaster
// driver module and the keyboard unit. Start-up builds one, the editor and
// the tests run on it, and the state dump reads it.
#include <cstdint>

#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"
#include "editor/core/sample_heap.hpp"
#include "editor/core/undo_history.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/sound/playback.hpp"
#include "editor/sound/sb_driver.hpp"
#include "pc/hardware.hpp"

namespace pc {
class Pc;
}

namespace tov {

// OutputDevice values: 0 speaker, 1..4 parallel DAC on LPT1..LPT4, 5 Sound Blaster.
inline constexpr std::uint8_t kDeviceSpeaker = 0;
inline constexpr std::uint8_t kDeviceSoundBlaster = 5;

struct Session {
  // A session on `machine` with the heap at its usual place. The keyboard
  // unit makes Ctrl-Break harmless until the session ends.
  explicit Session(pc::Pc& machine);
  // A session whose heap runs from `heap_origin` to `memory_top` (tests).
  Session(pc::Pc& machine, std::uint32_t heap_origin, std::uint32_t memory_top);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pc::Pc& pc;
  KeyboardUnit keyboard;
  ConfigRecord config;
  SampleHeap heap;
  EditorState state;
  SoundEngine engine;
  SbDriver sb_driver;
  UndoHistory undo;  // Ctrl-Z and Ctrl-Y

  bool mouse_present = false;
  std::uint8_t output_device = kDeviceSpeaker;
  std::uint8_t video_mode = pc::kVideoModeEgaColour;
  bool player_mode = false;
  std::uint16_t player_rate_hz = 0;
};

}  // namespace tov
