#include "play_command.hpp"

#include <array>

#include "editor/platform/address.hpp"
#include "editor/platform/devices.hpp"
#include "editor/platform/keyboard.hpp"
#include "editor/view/view_math.hpp"

namespace tov {
namespace {

// Rates of the keys "1".."9".
constexpr std::array<std::uint16_t, 9> kDigitRatesHz = {6000, 8000, 9000, 11000, 13000, 15000, 17000, 21000, 25000};

}  // namespace

std::optional<PlayChoice> ChoosePlayback(std::uint8_t mode, const SampleSlots& slots, const EditorState& state) {
  if (state.active_window == ActiveWindow::Both) return std::nullopt;
  const int w = SlotOf(state.active_window);
  const SampleSlot& slot = slots.slot[static_cast<std::size_t>(w)];
  PlayChoice choice;
  choice.slot = w;
  choice.start = pc::FarPtr{slot.segment, 0};
  choice.count = static_cast<std::uint32_t>(slot.length);
  choice.rate_hz = slot.rate;
  if (mode == kPlayMarked) {
    const MarkedRange range = MarkRange(state, w);
    choice.start = PointerOf(range.first);
    choice.count = range.length;
  } else if (mode == kPlayLoop) {
    if ((slot.flags & kLoopOn) == 0) return std::nullopt;
    choice.loop = true;
  } else if (mode > kPlayDigitZero && mode <= kPlayDigitZero + kDigitRatesHz.size()) {
    choice.rate_hz = kDigitRatesHz[mode - kPlayDigitZero - 1u];
  } else if (mode != kPlayAll && mode != kPlayDigitZero) {
    return std::nullopt;
  }
  return choice;
}

void PlayCommand(pc::Pc& pc, KeyboardUnit& keyboard, SoundEngine& engine, const SampleSlots& slots,
                 const EditorState& state, std::uint8_t mode) {
  if (MultitaskerPresent(pc)) {
    Bell(pc);
    return;
  }
  const std::optional<PlayChoice> choice = ChoosePlayback(mode, slots, state);
  if (!choice) {
    Bell(pc);
    return;
  }
  PlaySample(pc, engine, slots, choice->start, choice->count, choice->rate_hz, choice->slot, choice->loop);
  while (keyboard.KeyWaiting()) keyboard.GetKey();
}

}  // namespace tov
