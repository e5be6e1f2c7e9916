#include "scheduler.hpp"

#include <utility>

namespace pc {

Scheduler::EventId Scheduler::AddEvent(std::function<void()> fire) {
  events_.push_back(Event{kNever, std::move(fire)});
  return events_.size() - 1;
}

void Scheduler::Arm(EventId id, std::uint64_t when_ticks) { events_[id].when = when_ticks; }

void Scheduler::Disarm(EventId id) { events_[id].when = kNever; }

std::uint64_t Scheduler::NextEventTime() const {
  std::uint64_t next = kNever;
  for (const Event& e : events_) {
    if (e.when < next) next = e.when;
  }
  return next;
}

void Scheduler::AdvanceTo(std::uint64_t target, const std::function<void()>& after_each) {
  for (;;) {
    // Earliest due event; ties go to the source registered first.
    Event* due = nullptr;
    for (Event& e : events_) {
      if (e.when <= target && (due == nullptr || e.when < due->when)) due = &e;
    }
    if (due == nullptr) break;
    if (due->when > now_) now_ = due->when;
    due->when = kNever;
    due->fire();
    if (after_each) after_each();
  }
  if (target > now_) now_ = target;
}

}  // namespace pc
