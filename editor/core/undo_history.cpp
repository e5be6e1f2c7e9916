/*
 * Undo and redo for the editor's sample commands. A command is bracketed by BeginCommand and
 * EndCommand. BeginCommand captures a frame of the slot records, the paste buffer record, the
 * views and the marks, and for an Image command a copy of all used sample memory. In between, the
 * Note calls record each byte-level change, saving the bytes that an insertion puts in place, or
 * that a removal or an overwrite will take away. EndCommand keeps the step only when the samples
 * changed, and clears the redo list when it does. Undo and Redo apply the same step in both
 * directions by swapping its frame and image with the present state, while a byte budget drops the
 * oldest steps and a small pool reuses byte buffers.
 */
#include "undo_history.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "editor/core/sample_heap.hpp"

namespace tov {
namespace {

// The pool holds at most four buffers; when it is full, the smallest one is dropped.
constexpr std::size_t kPooledBuffers = 4;
// The 64 KB floor lets a small request take any pooled buffer of up to 64 KB.
constexpr std::size_t kSmallStorageBytes = std::size_t{64} << 10;

// From the first sample's first byte to the paragraph after the paste
// buffer, which takes in the spare byte behind each block.
std::span<std::uint8_t> UsedMemory(SampleHeap& heap) {
  // A segment times 16 gives the linear address; for example segment 0x1000 gives 0x10000.
  const std::uint32_t base = std::uint32_t{heap.first_sample_segment()} * 16;
  // The linear start is shifted down to a segment, so its low four bits are dropped.
  const auto clip_segment = static_cast<std::uint16_t>(heap.clip_start() >> 4);
  const std::uint32_t end = std::uint32_t{NextParagraph(clip_segment, heap.clip().length)} * 16;
  // An end at or below the base gives an empty range.
  return heap.Range(base, end > base ? end - base : 0);
}

auto SlotFields(const SampleSlot& s) {
  // std::tie yields a tuple of references, so two slots compare field by field with != and no copy
  // is made; file_name is compared as well.
  return std::tie(s.name, s.length, s.segment, s.rate, s.flags, s.loop_begin, s.loop_end, s.file_name);
}

bool SameClip(const ClipBuffer& a, const ClipBuffer& b) {
  // Start pointers are compared by linear address, so 0x1000:0x0010 and 0x1001:0x0000 count as the
  // same start.
  return pc::LinearAddress(a.start) == pc::LinearAddress(b.start) && a.length == b.length &&
         a.upper_length == b.upper_length;
}

UndoFrame CaptureFrame(const SampleHeap& heap, const EditorState& state) {
  return UndoFrame{heap.slots(), heap.clip(), state.view, state.mark_column};
}

void RestoreFrame(const UndoFrame& frame, SampleHeap& heap, EditorState& state) {
  // Only the records, views and marks are restored here; the sample bytes are handled in Apply.
  heap.slots() = frame.slots;
  heap.clip() = frame.clip;
  state.view = frame.views;
  state.mark_column = frame.mark_column;
}

// True when a slot's or the paste buffer's record differs from the frame's
// (views and marks are not compared).
bool RecordsChangedSince(const UndoFrame& before, const SampleHeap& heap) {
  for (std::size_t s = 0; s < 2; ++s) {
    if (SlotFields(before.slots[s]) != SlotFields(heap.slots()[s])) return true;
  }
  return !SameClip(before.clip, heap.clip());
}

// True when the step's command changed the samples.
bool SamplesChangedSince(const UndoStep& before, SampleHeap& heap) {
  switch (before.kind) {
    case UndoKind::None: return false;
    case UndoKind::Frame: return RecordsChangedSince(before.frame, heap);
    case UndoKind::Image:
      // An Image step also counts as changed when any used byte differs, even if every record is
      // the same.
      return RecordsChangedSince(before.frame, heap) || !std::ranges::equal(UsedMemory(heap), before.image);
    // An Edits step counts as changed as soon as anything was noted, even when the records compare
    // equal.
    case UndoKind::Edits: return !before.edits.empty();
  }
  return false;
}

std::span<std::uint8_t> SavedBytes(UndoStep& step, const UndoEdit& edit) {
  // All edits of a step share one saved buffer; edit.saved is this edit's offset into it.
  return std::span<std::uint8_t>(step.saved).subspan(edit.saved, edit.count);
}

// Opens `count` bytes in slot `slot` at `at` again and writes `bytes` there.
void Reinsert(SampleHeap& heap, const UndoEdit& edit, std::span<const std::uint8_t> bytes, WindowViews& views) {
  // When MakeRoom refuses, nothing is written, and the remaining edits of the step still run.
  if (!heap.MakeRoom(edit.slot, edit.at, edit.count, views)) return;
  std::ranges::copy(bytes, heap.Range(edit.at, edit.count).begin());
}

// Takes one change back, on the state just after it.
void TakeBack(UndoStep& step, const UndoEdit& edit, SampleHeap& heap, WindowViews& views) {
  switch (edit.kind) {
    case UndoEdit::Kind::Reversed:
      std::ranges::reverse(heap.Range(edit.at, edit.count));
      break;
    case UndoEdit::Kind::InsertedFill:
    case UndoEdit::Kind::InsertedBytes:
      // An insertion is taken back by erasing the same range; the inserted bytes stay in the
      // step's saved buffer for a later redo.
      heap.Erase(edit.slot, edit.at, edit.count, views);
      break;
    case UndoEdit::Kind::Removed:
      Reinsert(heap, edit, SavedBytes(step, edit), views);
      break;
    case UndoEdit::Kind::Overwritten:
      // After the swap the heap holds the older bytes and the saved buffer the newer ones, so
      // swapping again makes the change once more.
      std::ranges::swap_ranges(heap.Range(edit.at, edit.count), SavedBytes(step, edit));
      break;
    case UndoEdit::Kind::ClipRecord:
      // clip[0] is the record as it was before the change, and clip[1] is the record after it.
      heap.clip() = edit.clip[0];
      break;
  }
}

// Makes one change again, on the state just before it.
void MakeAgain(UndoStep& step, const UndoEdit& edit, SampleHeap& heap, WindowViews& views) {
  switch (edit.kind) {
    case UndoEdit::Kind::Reversed:
    case UndoEdit::Kind::Overwritten:
      TakeBack(step, edit, heap, views);  // both are their own inverse
      break;
    case UndoEdit::Kind::InsertedFill:
      // A fill needs no saved bytes: the room is opened again and filled with the noted value.
      if (heap.MakeRoom(edit.slot, edit.at, edit.count, views)) heap.FarFill(edit.at, edit.count, edit.fill);
      break;
    case UndoEdit::Kind::InsertedBytes:
      // These are the bytes that were read when the insertion was noted, so NoteInsertedBytes must
      // be called once the inserted bytes are in place.
      Reinsert(heap, edit, SavedBytes(step, edit), views);
      break;
    case UndoEdit::Kind::Removed:
      // NoteRemoving reads the bytes before they go, so it must be called before the removal.
      heap.Erase(edit.slot, edit.at, edit.count, views);
      break;
    case UndoEdit::Kind::ClipRecord:
      heap.clip() = edit.clip[1];
      break;
  }
}

}  // namespace

std::size_t UndoStep::Footprint() const {
  // Capacities are counted rather than sizes, so spare room in a pooled buffer counts against the
  // budget.
  return sizeof(UndoStep) + image.capacity() + saved.capacity() + edits.capacity() * sizeof(UndoEdit);
}

void UndoHistory::BeginCommand(UndoKind kind, SampleHeap& heap, const EditorState& state) {
  open_ = kind;
  pending_ = UndoStep{};
  pending_.kind = kind;
  // The frame is taken at the start, so that Apply can later put the records back as they were
  // before the command.
  pending_.frame = CaptureFrame(heap, state);
  if (kind != UndoKind::Image) return;
  const std::span<const std::uint8_t> used = UsedMemory(heap);
  // Storage may return an empty vector; assign then allocates a buffer of the needed size.
  pending_.image = Storage(used.size());
  pending_.image.assign(used.begin(), used.end());
}

bool UndoHistory::EndCommand(SampleHeap& heap) {
  open_ = UndoKind::None;
  // std::exchange leaves pending_ empty, so a later Note call finds no data from this step.
  UndoStep step = std::exchange(pending_, UndoStep{});
  const bool changed = SamplesChangedSince(step, heap);
  if (changed) {
    Keep(std::move(step));
  } else {
    // An unchanged step is dropped, and its buffers go back to the pool.
    Recycle(std::move(step));
  }
  return changed;
}

void UndoHistory::NoteReversed(std::uint32_t at, std::uint32_t count) {
  if (!Noting() || count < 2) return;  // fewer than two bytes read the same backwards
  pending_.edits.push_back(UndoEdit{.kind = UndoEdit::Kind::Reversed, .at = at, .count = count});
}

void UndoHistory::NoteInsertedFill(int slot, std::uint32_t at, std::uint32_t count, std::uint8_t fill) {
  if (!Noting() || count == 0) return;
  // slot & 1 keeps the index at 0 or 1.
  pending_.edits.push_back(UndoEdit{.kind = UndoEdit::Kind::InsertedFill,
                                    .slot = static_cast<std::uint8_t>(slot & 1),
                                    .fill = fill,
                                    .at = at,
                                    .count = count});
}

// Appends the heap's bytes [at, at+count) to the open step's saved bytes
// and records `edit` with their place.
void UndoHistory::SaveAndRecord(SampleHeap& heap, UndoEdit edit) {
  const std::span<const std::uint8_t> bytes = heap.Range(edit.at, edit.count);
  // A saved buffer is taken from the pool only at the first save, sized for that range; later
  // saves append to it and may make it grow.
  if (pending_.saved.capacity() == 0) pending_.saved = Storage(bytes.size());
  // The count is taken from the span that Range actually returned.
  edit.count = static_cast<std::uint32_t>(bytes.size());
  // The offset is the saved size before the append, so each edit finds its own bytes in the shared
  // buffer.
  edit.saved = pending_.saved.size();
  pending_.saved.insert(pending_.saved.end(), bytes.begin(), bytes.end());
  pending_.edits.push_back(edit);
}

void UndoHistory::NoteInsertedBytes(SampleHeap& heap, int slot, std::uint32_t at, std::uint32_t count) {
  if (!Noting() || count == 0) return;
  SaveAndRecord(heap,
                UndoEdit{.kind = UndoEdit::Kind::InsertedBytes, .slot = static_cast<std::uint8_t>(slot & 1), .at = at, .count = count});
}

void UndoHistory::NoteRemoving(SampleHeap& heap, int slot, std::uint32_t at, std::uint32_t count) {
  if (!Noting() || count == 0) return;
  SaveAndRecord(heap,
                UndoEdit{.kind = UndoEdit::Kind::Removed, .slot = static_cast<std::uint8_t>(slot & 1), .at = at, .count = count});
}

void UndoHistory::NoteOverwriting(SampleHeap& heap, std::uint32_t at, std::uint32_t count) {
  if (!Noting() || count == 0) return;
  // NoteOverwriting must be called before the overwrite, so that the old bytes are saved.
  SaveAndRecord(heap, UndoEdit{.kind = UndoEdit::Kind::Overwritten, .at = at, .count = count});
}

void UndoHistory::NoteClipRecord(const ClipBuffer& before, const ClipBuffer& after) {
  if (!Noting() || SameClip(before, after)) return;
  pending_.edits.push_back(UndoEdit{.kind = UndoEdit::Kind::ClipRecord, .clip = {before, after}});
}

bool UndoHistory::Undo(SampleHeap& heap, EditorState& state) {
  if (undo_.empty()) return false;
  UndoStep step = Pop(undo_);
  Apply(step, heap, state);
  Push(redo_, std::move(step));
  return true;
}

bool UndoHistory::Redo(SampleHeap& heap, EditorState& state) {
  if (redo_.empty()) return false;
  UndoStep step = Pop(redo_);
  Apply(step, heap, state);
  Push(undo_, std::move(step));
  // Only Keep and Redo trim the history, because only they add to the undo list; trimming never
  // touches the redo list.
  KeepWithinBudget();
  return true;
}

void UndoHistory::Apply(UndoStep& step, SampleHeap& heap, EditorState& state) {
  // The present state is captured before anything changes, so that it can become the step's frame
  // for the opposite direction.
  const UndoFrame now = CaptureFrame(heap, state);
  if (step.kind == UndoKind::Image) {
    const std::span<const std::uint8_t> used = UsedMemory(heap);
    std::vector<std::uint8_t> present = Storage(used.size());
    present.assign(used.begin(), used.end());
    const std::span<std::uint8_t> memory =
        heap.Range(std::uint32_t{heap.first_sample_segment()} * 16, static_cast<std::uint32_t>(step.image.size()));
    // Memory is written back only as far as the range that Range returned.
    std::copy_n(step.image.begin(), std::min(memory.size(), step.image.size()), memory.begin());
    // After the swap the step holds the memory as it was before this call, ready for the opposite
    // direction; the older image goes back to the pool.
    std::swap(step.image, present);
    Recycle(std::move(present));
  } else if (step.kind == UndoKind::Edits && !step.undone) {
    // Edits are taken back newest first, because each one was made on the state that the earlier
    // ones left. For example, after an insert and then a reverse, the reverse is undone before the
    // insert is erased.
    for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) TakeBack(step, *edit, heap, state.view);
  } else if (step.kind == UndoKind::Edits) {
    // Redo replays the edits in the order they were recorded.
    for (const UndoEdit& edit : step.edits) MakeAgain(step, edit, heap, state.view);
  }
  // The frame's records, views and marks replace whatever the byte operations left in them.
  RestoreFrame(step.frame, heap, state);
  step.frame = now;
  // The undone flag selects TakeBack or MakeAgain the next time this step is applied.
  step.undone = !step.undone;
}

void UndoHistory::Keep(UndoStep step) {
  while (!redo_.empty()) Recycle(Pop(redo_));
  Push(undo_, std::move(step));
  KeepWithinBudget();
}

void UndoHistory::Push(std::deque<UndoStep>& steps, UndoStep step) {
  // footprint_ is the sum of Footprint() over both lists. A step is not changed while it is
  // stored, so the amount Pop subtracts is the amount added here.
  footprint_ += step.Footprint();
  steps.push_back(std::move(step));
}

UndoStep UndoHistory::Pop(std::deque<UndoStep>& steps) {
  UndoStep step = std::move(steps.back());
  steps.pop_back();
  footprint_ -= step.Footprint();
  return step;
}

// The oldest undo steps go first; the newest one always stays.
void UndoHistory::KeepWithinBudget() {
  // The budget may stay exceeded when the newest step alone is larger than it.
  while (footprint_ > budget_ && undo_.size() > 1) {
    UndoStep oldest = std::move(undo_.front());
    undo_.pop_front();
    footprint_ -= oldest.Footprint();
    Recycle(std::move(oldest));
  }
}

void UndoHistory::Recycle(UndoStep step) {
  Recycle(std::move(step.image));
  Recycle(std::move(step.saved));
}

// Keeps the largest buffers given back.
void UndoHistory::Recycle(std::vector<std::uint8_t> storage) {
  // A buffer with no capacity is not pooled, since it holds nothing worth reusing.
  if (storage.capacity() == 0) return;
  storage.clear();
  pool_.push_back(std::move(storage));
  // The pool is sorted largest first, so pop_back drops the smallest buffer, which may be the one
  // just added.
  std::ranges::sort(pool_, std::ranges::greater{}, &std::vector<std::uint8_t>::capacity);
  if (pool_.size() > kPooledBuffers) pool_.pop_back();
}

// The smallest pooled buffer that holds `need` bytes without wasting much of
// the budget (at most twice the need, or 64 KB); else none.
std::vector<std::uint8_t> UndoHistory::Storage(std::size_t need) {
  // For example a need of 10 KB accepts capacities up to 64 KB, while a need of 100 KB accepts up
  // to 200 KB.
  const std::size_t most = std::max(2 * need, kSmallStorageBytes);
  auto best = pool_.end();
  for (auto it = pool_.begin(); it != pool_.end(); ++it) {
    const std::size_t capacity = it->capacity();
    if (capacity >= need && capacity <= most && (best == pool_.end() || capacity < best->capacity())) best = it;
  }
  // Without a fitting buffer an empty vector is returned, and the caller's assign or insert then
  // allocates a new one.
  if (best == pool_.end()) return {};
  std::vector<std::uint8_t> storage = std::move(*best);
  pool_.erase(best);
  return storage;
}

}  // namespace tov
