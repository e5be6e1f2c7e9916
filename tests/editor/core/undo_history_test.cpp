// UndoHistory on its own: the budget drops the oldest steps, undo and redo
// hand over the current state, and a new step clears redo.
#include "editor/core/undo_history.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace {

tov::UndoSnapshot StepOf(std::size_t bytes, std::uint16_t rate) {
  tov::UndoSnapshot snapshot;
  snapshot.bytes.assign(bytes, 0x80);
  snapshot.slots[0].rate = rate;
  return snapshot;
}

TEST(UndoHistory, TheBudgetDropsTheOldestStepsButKeepsTheNewest) {
  const std::size_t step_bytes = 1000;
  const std::size_t budget = 10 * (step_bytes + sizeof(tov::UndoSnapshot));
  tov::UndoHistory history(budget);
  for (std::uint16_t n = 1; n <= 25; ++n) history.Record(StepOf(step_bytes, n));
  EXPECT_EQ(history.undo_depth(), 10u);
  EXPECT_LE(history.footprint(), budget);
  // The newest are kept: step 25 first, down to step 16.
  for (std::uint16_t n = 25; n >= 16; --n) {
    const auto step = history.Undo(StepOf(1, 0));
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->slots[0].rate, n);
  }
  EXPECT_FALSE(history.Undo(StepOf(1, 0)).has_value());

  tov::UndoHistory tiny(1);  // a step larger than the budget still stays
  tiny.Record(StepOf(step_bytes, 1));
  tiny.Record(StepOf(step_bytes, 2));
  EXPECT_EQ(tiny.undo_depth(), 1u);
}

TEST(UndoHistory, UndoAndRedoTradeTheCurrentStateAndANewStepClearsRedo) {
  tov::UndoHistory history;
  history.Record(StepOf(10, 1));
  const auto undone = history.Undo(StepOf(10, 2));
  ASSERT_TRUE(undone.has_value());
  EXPECT_EQ(undone->slots[0].rate, 1);
  EXPECT_EQ(history.redo_depth(), 1u);
  const auto redone = history.Redo(StepOf(10, 1));
  ASSERT_TRUE(redone.has_value());
  EXPECT_EQ(redone->slots[0].rate, 2);
  EXPECT_EQ(history.undo_depth(), 1u);
  history.Undo(StepOf(10, 2));
  history.Record(StepOf(10, 3));
  EXPECT_EQ(history.redo_depth(), 0u);
  EXPECT_FALSE(history.Redo(StepOf(10, 4)).has_value());
  EXPECT_EQ(history.undo_depth(), 1u);
}

}  // namespace
