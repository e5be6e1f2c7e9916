#pragma once
// One slot's rate change in sample memory: the plan of resample.hpp carried
// out on the slot, with the memory moves that a longer or shorter sample
// takes. Mix > Resample calls it for the active slot (and the lower one with
// Both).
#include <cstdint>

#include "editor/core/sample_heap.hpp"
#include "editor/edit/resample.hpp"

namespace tov {

struct ResampleSlotResult {
  // None: the rates were equal. Lower / Raise: the slot now holds the
  // resampled bytes at the new rate. Refused: the slot is left as it was
  // (its rate is 0, or a higher rate needs more than the free memory); the
  // command beeps.
  RateChange change = RateChange::None;
  // Lower only: closing up moved the slot's view into the shorter sample.
  bool view_changed = false;
};

// Resamples slot `w` to `new_rate_hz` so that it keeps its duration.
// Lowering keeps fewer bytes (DecimateInPlace) and closes up behind the
// slot; raising first checks the growth against the free memory (info
// field 4), opens the room at the sample's end and spreads the bytes over it
// from the end backwards (StretchInPlace). The paste buffer and, for slot 0,
// slot 1 move with the change; slot 1's view follows its sample.
ResampleSlotResult ResampleSlot(SampleHeap& heap, int w, std::uint16_t new_rate_hz, WindowViews& views);

}  // namespace tov
