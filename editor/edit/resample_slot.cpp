#include "resample_slot.hpp"

#include <algorithm>

namespace tov {

ResampleSlotResult ResampleSlot(SampleHeap& heap, int w, std::uint16_t new_rate_hz, WindowViews& views) {
  SampleSlot& slot = heap.slot(w);
  const auto old_length = static_cast<std::uint32_t>(std::max(slot.length, 0));
  const RatePlan plan = PlanRateChange(old_length, slot.rate, new_rate_hz);
  ResampleSlotResult result{plan.change, false};
  switch (plan.change) {
    case RateChange::None:
    case RateChange::Refused:
      return result;
    case RateChange::Lower:
      slot.length = static_cast<std::int32_t>(ApplyRateChange(heap.Bytes(w), old_length, plan));
      slot.rate = new_rate_hz;
      result.view_changed = heap.CloseUp(w, views);
      return result;
    case RateChange::Raise:
      // MakeRoom refuses what would pass MemoryTop by a few bytes of
      // paragraph rounding even within the free memory; that is a refusal
      // too, with nothing changed.
      if (std::int64_t{plan.growth_bytes} > heap.FreeBytes() ||
          !heap.MakeRoom(w, slot.DataStart() + old_length, plan.growth_bytes, views)) {
        result.change = RateChange::Refused;
        return result;
      }
      slot.rate = new_rate_hz;
      ApplyRateChange(heap.Bytes(w), old_length, plan);
      return result;
  }
  return result;
}

}  // namespace tov
