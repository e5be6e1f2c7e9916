#include "scheduler.hpp"

#include <utility>

namespace pc {

Scheduler::EventId Scheduler::AddEvent(std::function<void()> fire) {
  callbacks_.push_back(std::make_unique<std::function<void()>>(std::move(fire)));
  return AddEvent([](void* callback) { (*static_cast<std::function<void()>*>(callback))(); },
                  callbacks_.back().get());
}

Scheduler::EventId Scheduler::AddEvent(FireFunction fire, void* context) {
  events_.push_back(Event{kNever, fire, context});
  return events_.size() - 1;
}

void Scheduler::Arm(EventId id, std::uint64_t when_ticks) {
  const std::uint64_t old = events_[id].when;
  events_[id].when = when_ticks;
  if (when_ticks < next_ || (when_ticks == next_ && id < next_id_)) {
    next_ = when_ticks;
    next_id_ = id;
  } else if (old == next_) {
    RecomputeNext();
  }
}

void Scheduler::Disarm(EventId id) {
  const std::uint64_t old = events_[id].when;
  events_[id].when = kNever;
  if (old == next_) RecomputeNext();
}

void Scheduler::RecomputeNext() {
  next_ = kNever;
  next_id_ = 0;
  for (EventId id = 0; id < events_.size(); ++id) {
    if (events_[id].when < next_) {
      next_ = events_[id].when;
      next_id_ = id;
    }
  }
}

bool Scheduler::FireEarliest() {
  // Earliest due event; ties go to the source registered first.
  Event& due = events_[next_id_];
  if (due.when > now_) now_ = due.when;
  due.when = kNever;
  RecomputeNext();
  due.fire(due.context);
  return true;
}

void Scheduler::AdvanceTo(std::uint64_t target, const std::function<void()>& after_each) {
  while (FireNextDue(target)) {
    if (after_each) after_each();
  }
  MoveTo(target);
}

}  // namespace pc
