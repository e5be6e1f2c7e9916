#pragma once
// The editor's Play command: the Play menu's All, Marked and Loop, and the
// digit keys that play the active sample at its own or a fixed rate.
#include <cstdint>
#include <optional>

#include "editor/core/model.hpp"
#include "editor/sound/playback.hpp"
#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

class KeyboardUnit;

// Play modes: 1 All, 2 Marked, 3 Loop, 10 key "0", 11..19 keys "1".."9".
inline constexpr std::uint8_t kPlayAll = 1;
inline constexpr std::uint8_t kPlayMarked = 2;
inline constexpr std::uint8_t kPlayLoop = 3;
inline constexpr std::uint8_t kPlayDigitZero = 10;

// What one Play command hands to the playback engine.
struct PlayChoice {
  pc::FarPtr start{};
  std::uint32_t count = 0;
  std::uint16_t rate_hz = 0;
  int slot = 0;
  bool loop = false;
};

// The range, rate and loop of a play mode, or nothing when the command must
// refuse: the active window is Both, or Loop is asked for with the loop off.
// (The multitasker test is made by PlayCommand.) Unknown modes are refused too.
std::optional<PlayChoice> ChoosePlayback(std::uint8_t mode, const SampleSlots& slots, const EditorState& state);

// Runs the command: refuses with one beep, or plays and then throws away
// every key typed while the sound ran.
void PlayCommand(pc::Pc& pc, KeyboardUnit& keyboard, SoundEngine& engine, const SampleSlots& slots,
                 const EditorState& state, std::uint8_t mode);

}  // namespace tov
