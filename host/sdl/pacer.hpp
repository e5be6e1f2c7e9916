#pragma once
// Keeps the PC's virtual clock in step with the wall clock for a window
// host: the program may run up to kMaxLead ahead (then it sleeps); when it
// falls far behind (a long computation that took little virtual time) the
// debt is forgiven instead of being run off at full speed afterwards.
#include <chrono>
#include <cstdint>

namespace host {

class WallClockPacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kMaxLead = std::chrono::milliseconds(20);
  static constexpr Clock::duration kMaxLag = std::chrono::milliseconds(100);

  // How long to sleep so that virtual time `ticks` is no longer ahead of
  // the wall clock at `wall` by more than kMaxLead; zero when it is not.
  Clock::duration SleepNeeded(std::uint64_t ticks, Clock::time_point wall);
  // The virtual time to move the clock on to while the program waits: the
  // time that corresponds to `wall`, never before `ticks` (the clock now).
  std::uint64_t TicksAt(std::uint64_t ticks, Clock::time_point wall);

 private:
  void AnchorIfNew(std::uint64_t ticks, Clock::time_point wall);
  void Reanchor(std::uint64_t ticks, Clock::time_point wall);

  bool anchored_ = false;
  std::uint64_t anchor_ticks_ = 0;
  Clock::time_point anchor_wall_{};
};

}  // namespace host
