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

void Scheduler::ArmOther(EventId id, std::uint64_t when_ticks) {
  when_[id] = when_ticks;
  if (id == next_id_ && next_ != kNever) {
    // The earliest moves: earlier, or not past the second, it stays the earliest.
    if (when_ticks <= next_ || (second_known_ && Before(when_ticks, id, second_, second_id_))) {
      SetNext(when_ticks, id);
    } else {
      RecomputeNext();
    }
    return;
  }
  if (Before(when_ticks, id, next_, next_id_)) {
    // A new earliest: the old one is now the earliest of the others.
    second_ = next_;
    second_id_ = next_id_;
    second_known_ = true;
    SetNext(when_ticks, id);
    return;
  }
  if (!second_known_) return;
  if (Before(when_ticks, id, second_, second_id_)) {
    second_ = when_ticks;
    second_id_ = id;
  } else if (id == second_id_) {
    second_known_ = false;  // the second moved later: some other may now be second
  }
}

void Scheduler::Disarm(EventId id) {
  when_[id] = kNever;
  if (id == next_id_ && next_ != kNever) {
    TakeSecondAsNext();
  } else if (id == second_id_) {
    second_known_ = false;
  }
}

void Scheduler::RecomputeNext() {
  // Called where the earliest can only have got later.
  // In locals, which the loop keeps in registers; the first of equal times
  // wins, as only a strictly earlier one replaces it.
  std::uint64_t next = kNever;
  EventId next_id = 0;
  std::uint64_t second = kNever;
  EventId second_id = 0;
  const std::size_t count = when_.size();
  const std::uint64_t* const when = when_.data();
  for (EventId id = 0; id < count; ++id) {
    if (when[id] < next) {
      second = next;
      second_id = next_id;
      next = when[id];
      next_id = id;
    } else if (when[id] < second) {
      second = when[id];
      second_id = id;
    }
  }
  SetLaterNext(next, next_id);
  second_ = second;
  second_id_ = second_id;
  second_known_ = true;
}

void Scheduler::AdvanceTo(std::uint64_t target, const std::function<void()>& after_each) {
  while (FireNextDue(target)) {
    if (after_each) after_each();
  }
  MoveTo(target);
}

}  // namespace pc
