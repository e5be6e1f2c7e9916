#pragma once
// The virtual clock of the PC, counted in timer input clocks (1,193,182 Hz),
// and a small set of timed events that devices arm and re-arm.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace pc {

inline constexpr std::uint64_t kTimerClockHz = 1'193'182;
inline constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t MillisecondsToTicks(std::uint64_t ms) { return ms * kTimerClockHz / 1000; }
constexpr std::uint64_t MicrosecondsToTicks(std::uint64_t us) { return us * kTimerClockHz / 1'000'000; }

class Scheduler {
 public:
  using EventId = std::size_t;

  // Registers an event source; `fire` runs when the clock reaches the armed time.
  // The callback may re-arm its own event.
  EventId AddEvent(std::function<void()> fire);
  // The same for a device: `fire(context)` is a plain call, which keeps the
  // events that come thousands of times a second (timer ticks, DSP samples) cheap.
  using FireFunction = void (*)(void* context);
  EventId AddEvent(FireFunction fire, void* context);
  // An event that calls `Method` of `device`.
  template <auto Method, typename Device>
  EventId AddEvent(Device& device) {
    return AddEvent([](void* context) { (static_cast<Device*>(context)->*Method)(); }, &device);
  }
  // Arms (or re-arms) an event. The common case, an event armed before every
  // other (a timer tick re-arming itself), is a few stores.
  void Arm(EventId id, std::uint64_t when_ticks) {
    if (when_ticks < next_ && id != next_id_) {
      when_[id] = when_ticks;
      second_ = next_;
      second_id_ = next_id_;
      second_known_ = true;
      SetNext(when_ticks, id);
      return;
    }
    ArmOther(id, when_ticks);
  }
  void Disarm(EventId id);
  bool Armed(EventId id) const { return when_[id] != kNever; }

  std::uint64_t Now() const { return now_; }
  std::uint64_t NextEventTime() const { return next_; }

  // The time before which the clock may simply move on: no event comes
  // before it, nor the limit its owner set (the PC's next host turn, or 0
  // while an interrupt waits to be delivered). One comparison then decides
  // whether a step of the clock needs any more work.
  std::uint64_t Horizon() const { return horizon_; }
  std::uint64_t Limit() const { return limit_; }
  void SetLimit(std::uint64_t limit) {
    limit_ = limit;
    horizon_ = next_ < limit ? next_ : limit;
  }

  // Runs every event due up to `target` in time order, leaving the clock at
  // `target` (or later, if an event callback itself moved the clock on).
  // `after_each` runs after every fired event (the PC delivers interrupts there).
  void AdvanceTo(std::uint64_t target, const std::function<void()>& after_each);

  // The same in steps, for callers on a hot path: fires the earliest event
  // due at or before `target` and answers true, or answers false when none
  // is due. MoveTo then sets the clock to `target` (never backwards).
  bool FireNextDue(std::uint64_t target) {
    if (next_ > target || next_ == kNever) return false;
    FireEarliest();
    return true;
  }
  void MoveTo(std::uint64_t target) {
    if (target > now_) now_ = target;
  }

 private:
  struct Call {
    FireFunction fire = nullptr;
    void* context = nullptr;
  };
  void ArmOther(EventId id, std::uint64_t when_ticks);
  void SetNext(std::uint64_t when_ticks, EventId id) {
    next_ = when_ticks;
    next_id_ = id;
    horizon_ = when_ticks < limit_ ? when_ticks : limit_;
  }
  // The same where the earliest only gets later (fired, disarmed): the
  // horizon, below it, stays valid; the owner's next SetLimit raises it.
  void SetLaterNext(std::uint64_t when_ticks, EventId id) {
    next_ = when_ticks;
    next_id_ = id;
  }
  // The earliest is gone: the second takes its place (a scan when unknown).
  void TakeSecondAsNext() {
    if (!second_known_) {
      RecomputeNext();
      return;
    }
    SetLaterNext(second_, second_id_);
    second_known_ = false;
  }
  // Finds the earliest and the second earliest armed event by scanning all
  // (out of line: firing, which rarely needs it, then saves no register).
  [[gnu::noinline]] void RecomputeNext();
  // Whether (when_a, a) comes before (when_b, b): by time, ties to the
  // source registered first.
  static bool Before(std::uint64_t when_a, EventId a, std::uint64_t when_b, EventId b) {
    return when_a < when_b || (when_a == when_b && a < b);
  }
  // Fires the earliest armed event; the call is its last step. Inline: the
  // PC's wait for the next event makes the event's call itself.
  void FireEarliest() {
    // Earliest due event; ties go to the source registered first.
    const EventId id = next_id_;
    if (next_ > now_) now_ = next_;
    when_[id] = kNever;
    TakeSecondAsNext();
    const Call due = calls_[id];
    due.fire(due.context);
  }

  // The armed times (kNever when not armed) apart from the calls: the search
  // for the earliest, which follows every fired event, reads one short array.
  std::vector<std::uint64_t> when_;
  std::vector<Call> calls_;
  std::vector<std::unique_ptr<std::function<void()>>> callbacks_;  // of AddEvent(std::function)
  std::uint64_t now_ = 0;
  std::uint64_t next_ = kNever;  // earliest armed event, kept up to date
  EventId next_id_ = 0;          // the first registered of the events due at next_
  std::uint64_t limit_ = kNever;    // see SetLimit
  std::uint64_t horizon_ = kNever;  // min(next_, limit_)
  // The earliest armed event apart from next_id_ (kNever: none), when known:
  // after the earliest fires, it becomes the earliest without a scan. It is
  // forgotten when it cannot be kept up to date cheaply; the next need for
  // it scans.
  std::uint64_t second_ = kNever;
  EventId second_id_ = 0;
  bool second_known_ = true;
};

}  // namespace pc
