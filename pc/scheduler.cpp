#include "scheduler.hpp"

#include <utility>

namespace pc {

Scheduler::EventId Scheduler::AddEvent(std::function<void()> fire) {
  events_.push_back(Event{kNever, std::move(fire)});
  return events_.size() - 1;
}

void Scheduler::Arm(EventId id, std::uint64_t when_ticks) {
  const std::uint64_t old = events_[id].when;
  events_[id].when = when_ticks;
  if (when_ticks < next_) {
    next_ = when_ticks;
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
  for (const Event& e : events_) {
    if (e.when < next_) next_ = e.when;
  }
}

bool Scheduler::FireEarliest() {
  // Earliest due event; ties go to the source registered first.
  Event* due = nullptr;
  for (Event& e : events_) {
    if (e.when == next_) {
      due = &e;
      break;
    }
  }
  if (due == nullptr) return false;
  if (due->when > now_) now_ = due->when;
  due->when = kNever;
  RecomputeNext();
  due->fire();
  return true;
}

void Scheduler::AdvanceTo(std::uint64_t target, const std::function<void()>& after_each) {
  while (FireNextDue(target)) {
    if (after_each) after_each();
  }
  MoveTo(target);
}

}  // namespace pc
