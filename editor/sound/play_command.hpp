#pragma once
// The editor's Play command: the Play menu's All, Marked and Loop, and the
// digit keys that play the active sample at its own or a fixed rate.
#include <cstdint>
#include <optional>

#include "editor/core/model.hpp"
#include "editor/core/sample_heap.hpp"
#include "editor/sound/playback.hpp"
#include "pc/far_ptr.hpp"

namespace pc {
class Pc;
}

namespace tov {

class KeyboardUnit;

// Play modes: All, Marked and Loop of the Play menu; the digit keys "0".."9"
// are DigitZero + digit ("0" at the slot's own rate, "1".."9" at fixed rates).
enum class PlayMode : std::uint8_t {
  All = 1,
  Marked = 2,
  Loop = 3,
  DigitZero = 10,
  DigitNine = 19,
};
constexpr PlayMode DigitPlayMode(int digit) {
  return static_cast<PlayMode>(static_cast<int>(PlayMode::DigitZero) + digit);
}

// What one Play command hands to the playback engine.
struct PlayChoice {
  int slot = 0;
  PlayRange range{};
};

// The range, rate and loop of a play mode, or nothing when the command must
// refuse: the active window is Both, or Loop is asked for with the loop off.
// (The multitasker test is made by PlayCommand.) Unknown modes are refused too.
std::optional<PlayChoice> ChoosePlayback(PlayMode mode, const SampleHeap& heap, const EditorState& state);

// Runs the command: refuses with one beep, or plays and then throws away
// every key typed while the sound ran.
void PlayCommand(pc::Pc& pc, KeyboardUnit& keyboard, SoundEngine& engine, const SampleHeap& heap,
                 const EditorState& state, PlayMode mode);

}  // namespace tov
