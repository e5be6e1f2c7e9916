/*
 * Chooses what one Play command plays from the active window's sample slot, then runs it.
 * PlayCommand beeps and returns when a multitasker is present or ChoosePlayback refuses; otherwise
 * it hands the slot and range to PlaySample.
 */
#include "play_command.hpp"

#include <array>

#include "editor/platform/devices.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/view/view_math.hpp"

namespace tov {
namespace {

// Rates of the keys "1".."9".
constexpr std::array<std::uint16_t, 9> kDigitRatesHz = {6000, 8000, 9000, 11000, 13000, 15000, 17000, 21000, 25000};

}  // namespace

std::optional<PlayChoice> ChoosePlayback(PlayMode mode, const SampleHeap& heap, const EditorState& state) {
  if (state.active_window == ActiveWindow::Both) return std::nullopt;
  const int w = SlotOf(state.active_window);
  const SampleSlot& slot = heap.slot(w);
  PlayChoice choice;
  choice.slot = w;
  PlayRange& range = choice.range;
  // Defaults are the whole slot from offset 0 at its own rate; only Marked, Loop and the digits
  // 1..9 change them.
  range.start = pc::FarPtr{slot.segment, 0};
  range.count = static_cast<std::uint32_t>(slot.length);
  range.rate_hz = slot.rate;
  const int number = static_cast<int>(mode);
  const int digit_zero = static_cast<int>(PlayMode::DigitZero);
  if (mode == PlayMode::Marked) {
    const MarkedRange marked = MarkRange(state, w);
    range.start = pc::NormalisedPointer(marked.first);
    range.count = marked.length;
  } else if (mode == PlayMode::Loop) {
    if ((slot.flags & kLoopOn) == 0) return std::nullopt;
    range.loop = true;
  } else if (number > digit_zero && number <= static_cast<int>(PlayMode::DigitNine)) {
    // Example: mode 13, the key "3", indexes 13 - 10 - 1 = 2, which gives 9000 Hz.
    range.rate_hz = kDigitRatesHz[static_cast<std::size_t>(number - digit_zero - 1)];
  } else if (mode != PlayMode::All && mode != PlayMode::DigitZero) {
    return std::nullopt;
  }
  return choice;
}

void PlayCommand(pc::Pc& pc, KeyboardUnit& keyboard, SoundEngine& engine, const SampleHeap& heap,
                 const EditorState& state, PlayMode mode) {
  if (MultitaskerPresent(pc)) {
    Bell(pc);
    return;
  }
  const std::optional<PlayChoice> choice = ChoosePlayback(mode, heap, state);
  if (!choice) {
    Bell(pc);
    return;
  }
  // Draining through GetKey also clears a pending scan code, so no half of an extended key
  // survives the playback.
  PlaySample(pc, engine, heap.slot(choice->slot), choice->range);
  while (keyboard.KeyWaiting()) keyboard.GetKey();
}

}  // namespace tov
