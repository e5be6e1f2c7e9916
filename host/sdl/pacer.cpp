/*
 * Converts between timer ticks and nanoseconds, and keeps one anchor pair of virtual ticks and
 * wall time from which both pacing answers are measured. Whichever of SleepNeeded or TicksAt runs
 * first sets the anchor. Later calls compare the virtual and wall time elapsed since it. When the
 * program falls more than kMaxLag behind, the anchor moves to the present and the lag is dropped.
 */
#include "pacer.hpp"

#include "pc/scheduler.hpp"

namespace host {
namespace {

using Nanoseconds = std::chrono::nanoseconds;

Nanoseconds TicksToDuration(std::uint64_t ticks) {
  // Whole seconds and the rest apart, so ticks * 10^9 never overflows.
  const std::uint64_t seconds = ticks / pc::kTimerClockHz;
  const std::uint64_t rest = ticks % pc::kTimerClockHz;
  return std::chrono::seconds(seconds) + Nanoseconds(rest * 1'000'000'000 / pc::kTimerClockHz);
}

// Zero or negative durations give zero ticks, so a wall time at or before the anchor never wraps
// to a huge unsigned count.
std::uint64_t DurationToTicks(Nanoseconds d) {
  if (d.count() <= 0) return 0;
  const auto ns = static_cast<std::uint64_t>(d.count());
  const std::uint64_t seconds = ns / 1'000'000'000;
  const std::uint64_t rest = ns % 1'000'000'000;
  return seconds * pc::kTimerClockHz + rest * pc::kTimerClockHz / 1'000'000'000;
}

}  // namespace

void WallClockPacer::AnchorIfNew(std::uint64_t ticks, Clock::time_point wall) {
  if (anchored_) return;
  anchored_ = true;
  anchor_ticks_ = ticks;
  anchor_wall_ = wall;
}

WallClockPacer::Clock::duration WallClockPacer::SleepNeeded(std::uint64_t ticks, Clock::time_point wall) {
  AnchorIfNew(ticks, wall);
  const Nanoseconds virtual_elapsed = TicksToDuration(ticks - anchor_ticks_);
  const Nanoseconds wall_elapsed = wall - anchor_wall_;
  // Example: 50 ms of virtual time after 20 ms of wall time gives a lead of 30 ms, above kMaxLead,
  // so the whole 30 ms is returned as sleep, not just the 10 ms excess. A lead from 0 to 20 ms
  // returns zero.
  const Nanoseconds lead = virtual_elapsed - wall_elapsed;
  // A lag of, say, 150 ms moves the anchor to now, so the next call starts again from a lead of
  // zero.
  if (lead < -kMaxLag) {
    Reanchor(ticks, wall);
    return Clock::duration::zero();
  }
  if (lead > kMaxLead) return std::chrono::duration_cast<Clock::duration>(lead);
  return Clock::duration::zero();
}

void WallClockPacer::Reanchor(std::uint64_t ticks, Clock::time_point wall) {
  anchor_ticks_ = ticks;
  anchor_wall_ = wall;
}

std::uint64_t WallClockPacer::TicksAt(std::uint64_t ticks, Clock::time_point wall) {
  AnchorIfNew(ticks, wall);
  const std::uint64_t target = anchor_ticks_ + DurationToTicks(wall - anchor_wall_);
  // The program is already at or past the wall time, so its clock is left as it is.
  if (target <= ticks) return ticks;
  // A jump worth more than kMaxLag is not taken: the anchor moves and the clock stays put.
  if (target - ticks > DurationToTicks(kMaxLag)) {
    Reanchor(ticks, wall);
    return ticks;
  }
  return target;
}

}  // namespace host
