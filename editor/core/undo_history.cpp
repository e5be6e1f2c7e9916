#include "undo_history.hpp"

#include <algorithm>
#include <tuple>

#include "editor/core/sample_heap.hpp"

namespace tov {
namespace {

// From the first sample's first byte to the paragraph after the paste
// buffer, which takes in the spare byte behind each block.
std::span<std::uint8_t> UsedMemory(SampleHeap& heap) {
  const std::uint32_t base = std::uint32_t{heap.first_sample_segment()} * 16;
  const auto clip_segment = static_cast<std::uint16_t>(heap.clip_start() >> 4);
  const std::uint32_t end = std::uint32_t{NextParagraph(clip_segment, heap.clip().length)} * 16;
  return heap.Range(base, end > base ? end - base : 0);
}

auto SlotFields(const SampleSlot& s) {
  return std::tie(s.name, s.length, s.segment, s.rate, s.flags, s.loop_begin, s.loop_end, s.file_name);
}

bool SameClip(const ClipBuffer& a, const ClipBuffer& b) {
  return pc::LinearAddress(a.start) == pc::LinearAddress(b.start) && a.length == b.length &&
         a.upper_length == b.upper_length;
}

}  // namespace

std::size_t UndoSnapshot::Footprint() const { return sizeof(UndoSnapshot) + bytes.capacity(); }

UndoSnapshot TakeSnapshot(SampleHeap& heap, const EditorState& state, std::vector<std::uint8_t> buffer) {
  const std::span<const std::uint8_t> used = UsedMemory(heap);
  UndoSnapshot snapshot;
  snapshot.bytes = std::move(buffer);
  snapshot.base = std::uint32_t{heap.first_sample_segment()} * 16;
  snapshot.bytes.assign(used.begin(), used.end());
  snapshot.slots = heap.slots();
  snapshot.clip = heap.clip();
  snapshot.views = state.view;
  snapshot.mark_column = state.mark_column;
  return snapshot;
}

bool SamplesChangedSince(const UndoSnapshot& before, SampleHeap& heap) {
  for (std::size_t s = 0; s < 2; ++s) {
    if (SlotFields(before.slots[s]) != SlotFields(heap.slots()[s])) return true;
  }
  if (!SameClip(before.clip, heap.clip())) return true;
  const std::span<const std::uint8_t> used = UsedMemory(heap);
  return !std::ranges::equal(used, before.bytes);
}

void RestoreSnapshot(const UndoSnapshot& snapshot, SampleHeap& heap, EditorState& state) {
  const std::span<std::uint8_t> memory = heap.Range(snapshot.base, static_cast<std::uint32_t>(snapshot.bytes.size()));
  std::copy_n(snapshot.bytes.begin(), std::min(memory.size(), snapshot.bytes.size()), memory.begin());
  heap.slots() = snapshot.slots;
  heap.clip() = snapshot.clip;
  state.view = snapshot.views;
  state.mark_column = snapshot.mark_column;
}

UndoSnapshot UndoHistory::Snapshot(SampleHeap& heap, const EditorState& state) {
  return TakeSnapshot(heap, state, std::move(spare_));
}

void UndoHistory::Discard(UndoSnapshot snapshot) { spare_ = std::move(snapshot.bytes); }

void UndoHistory::Record(UndoSnapshot before) {
  while (!redo_.empty()) Pop(redo_);
  Push(undo_, std::move(before));
  KeepWithinBudget();
}

std::optional<UndoSnapshot> UndoHistory::Undo(UndoSnapshot current) {
  if (undo_.empty()) return std::nullopt;
  UndoSnapshot step = Pop(undo_);
  Push(redo_, std::move(current));
  return step;
}

std::optional<UndoSnapshot> UndoHistory::Redo(UndoSnapshot current) {
  if (redo_.empty()) return std::nullopt;
  UndoSnapshot step = Pop(redo_);
  Push(undo_, std::move(current));
  KeepWithinBudget();
  return step;
}

void UndoHistory::Push(std::deque<UndoSnapshot>& steps, UndoSnapshot snapshot) {
  footprint_ += snapshot.Footprint();
  steps.push_back(std::move(snapshot));
}

UndoSnapshot UndoHistory::Pop(std::deque<UndoSnapshot>& steps) {
  UndoSnapshot snapshot = std::move(steps.back());
  steps.pop_back();
  footprint_ -= snapshot.Footprint();
  return snapshot;
}

// The oldest undo steps go first; the newest one always stays.
void UndoHistory::KeepWithinBudget() {
  while (footprint_ > budget_ && undo_.size() > 1) {
    footprint_ -= undo_.front().Footprint();
    spare_ = std::move(undo_.front().bytes);
    undo_.pop_front();
  }
}

}  // namespace tov
