#pragma once
// Undo and redo (Ctrl-Z, Ctrl-Y). Around every command that may change the
// samples the editor takes a snapshot of what such a command can touch: the
// used part of sample memory (from the first sample's first byte to the end
// of the paste buffer), both slots, the paste buffer's record, both views
// with their zoom histories and the mark columns. When the command changed
// the samples (bytes, lengths, rates, flags, loop points, names, the paste
// buffer) the snapshot becomes an undo step; otherwise it is dropped. Views
// and marks travel with a step but never make one.
//
// The snapshots live in the editor's own memory, outside the PC's 1 MB, so
// the memory map and the free-memory figures stay as they are. Their total
// is held under a budget (kUndoBudgetBytes) by dropping the oldest steps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "editor/core/model.hpp"

namespace tov {

class SampleHeap;

// 256 MB: about 500 steps of a sample memory filled to the brim.
inline constexpr std::size_t kUndoBudgetBytes = std::size_t{256} << 20;

struct UndoSnapshot {
  std::uint32_t base = 0;  // linear address of bytes[0]
  std::vector<std::uint8_t> bytes;
  std::array<SampleSlot, 2> slots{};
  ClipBuffer clip{};
  std::array<WindowView, 2> views{};
  std::array<std::int16_t, 3> mark_column{};

  // Bytes this snapshot holds, for the budget.
  std::size_t Footprint() const;
};

// What a command may change, as it is now. The bytes go into `buffer`,
// whose storage is reused when it is large enough.
UndoSnapshot TakeSnapshot(SampleHeap& heap, const EditorState& state, std::vector<std::uint8_t> buffer = {});
// True when the samples differ from the snapshot's (views and marks are not
// compared).
bool SamplesChangedSince(const UndoSnapshot& before, SampleHeap& heap);
// Puts the snapshot back: memory, slots, paste buffer, views, marks.
void RestoreSnapshot(const UndoSnapshot& snapshot, SampleHeap& heap, EditorState& state);

class UndoHistory {
 public:
  explicit UndoHistory(std::size_t budget_bytes = kUndoBudgetBytes) : budget_(budget_bytes) {}

  // A command changed the samples: `before` becomes the newest undo step and
  // the redo list is cleared.
  void Record(UndoSnapshot before);
  // The newest undo step, with `current` kept for redo; nothing when there
  // is no step (and `current` is dropped).
  std::optional<UndoSnapshot> Undo(UndoSnapshot current);
  // The newest redo step, with `current` kept for undo; nothing when there
  // is none.
  std::optional<UndoSnapshot> Redo(UndoSnapshot current);

  // A snapshot taken with the storage of the last one given back, so that a
  // long session does not fetch fresh memory for every command.
  UndoSnapshot Snapshot(SampleHeap& heap, const EditorState& state);
  // Gives back a snapshot that is not kept (the command changed nothing, or
  // a step was restored); its storage serves the next Snapshot.
  void Discard(UndoSnapshot snapshot);

  std::size_t undo_depth() const { return undo_.size(); }
  std::size_t redo_depth() const { return redo_.size(); }
  std::size_t footprint() const { return footprint_; }

 private:
  void Push(std::deque<UndoSnapshot>& steps, UndoSnapshot snapshot);
  UndoSnapshot Pop(std::deque<UndoSnapshot>& steps);
  void KeepWithinBudget();

  std::size_t budget_;
  std::size_t footprint_ = 0;
  std::deque<UndoSnapshot> undo_;  // back: the newest
  std::deque<UndoSnapshot> redo_;  // back: the next to redo
  std::vector<std::uint8_t> spare_;  // storage of the last snapshot given back
};

}  // namespace tov
