#pragma once
// Echo on a slot in sample memory: the room opened at the end of the sample
// and the echo of echo.hpp mixed or appended there. Mix > Echo asks the
// questions and checks them, then calls EchoSlot for the active slot (and
// the lower one with Both).
#include <cstdint>
#include <optional>
#include <string_view>

#include "editor/core/sample_heap.hpp"
#include "editor/edit/echo.hpp"

namespace tov {

// What the answers of one Echo command asked for.
struct EchoRequest {
  EchoPath path = EchoPath::SingleEcho;
  std::uint32_t delay_bytes = 0;   // D, 1..999999
  std::uint8_t echo_volume = 75;   // single echo: V, 1..250
  std::uint32_t repeat_count = 1;  // repeats: N, 1..99
  std::uint32_t first_volume = 75; // repeats: V1, 1..250
  std::uint32_t volume_step = 0;   // repeats: Sub, 0..999 (0 when N = 1)
};

// Whether the slots the echo grows (slot `w`, or both slots with
// `both_windows`) fit below MemoryTop once the blocks above them moved, to
// the paragraph. The free-memory test of echo.hpp comes first; this one
// also catches the few bytes of paragraph rounding that lie beyond it, so
// that with Both the lower slot never fails after the upper one changed.
bool EchoHasRoom(const SampleHeap& heap, int w, const EchoRequest& request, bool both_windows);

// Grows slot `w` at its end by EchoGrowthBytes and mixes in the echo or
// appends the repeats, in the slot's own storage type. False, with nothing
// changed, when the request does not fit the slot (the delay on the wrong
// side of its length, invalid repeat volumes) or the room cannot be opened.
// The playback volume is not touched: the echo volumes use tables of their
// own.
bool EchoSlot(SampleHeap& heap, int w, const EchoRequest& request, WindowViews& views);

}  // namespace tov
