#include "scheduler.hpp"

#include <utility>

namespace pc {

Scheduler::EventId Scheduler::AddEvent(std::function<void()> fire) {
  callbacks_.push_back(std::make_unique<std::function<void()>>(std::move(fire)));
  return AddEvent([](void* callback) { (*static_cast<std::function<void()>*>(callback))(); },
                  callbacks_.back().get());
}

Scheduler::EventId Scheduler::AddEvent(FireFunction fire, void* context) {
  when_.push_back(kNever);
  calls_.push_back(Call{fire, context});
  return when_.size() - 1;
}

void Scheduler::Arm(EventId id, std::uint64_t when_ticks) {
  const std::uint64_t old = when_[id];
  when_[id] = when_ticks;
  if (when_ticks < next_ || (when_ticks == next_ && id < next_id_)) {
    next_ = when_ticks;
    next_id_ = id;
  } else if (old == next_) {
    RecomputeNext();
  }
}

void Scheduler::Disarm(EventId id) {
  const std::uint64_t old = when_[id];
  when_[id] = kNever;
  if (old == next_) RecomputeNext();
}

void Scheduler::RecomputeNext() {
  // In locals, which the loop keeps in registers; the first of equal times
  // wins, as only a strictly earlier one replaces it.
  std::uint64_t next = kNever;
  EventId next_id = 0;
  const std::size_t count = when_.size();
  const std::uint64_t* const when = when_.data();
  for (EventId id = 0; id < count; ++id) {
    if (when[id] < next) {
      next = when[id];
      next_id = id;
    }
  }
  next_ = next;
  next_id_ = next_id;
}

void Scheduler::FireEarliest() {
  // Earliest due event; ties go to the source registered first.
  const EventId id = next_id_;
  if (when_[id] > now_) now_ = when_[id];
  when_[id] = kNever;
  RecomputeNext();
  const Call due = calls_[id];
  due.fire(due.context);
}

void Scheduler::AdvanceTo(std::uint64_t target, const std::function<void()>& after_each) {
  while (FireNextDue(target)) {
    if (after_each) after_each();
  }
  MoveTo(target);
}

}  // namespace pc
