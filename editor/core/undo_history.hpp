#pragma once
// Undo and redo (Ctrl-Z, Ctrl-Y).
//
// Every command that may change the samples runs inside a bracket:
// BeginCommand before it, EndCommand after it. A step keeps the frame of the
// state before the command (both slots, the paste buffer's record, both views
// with their zoom histories, the mark columns) and the bytes, in one of two
// ways, chosen per command:
//
//   * Frame: the command changes only records (a rate, the flags, loop
//     points); EndCommand keeps the frame as a step when a record differs.
//   * Image: the used part of sample memory (from the first sample's first
//     byte to the end of the paste buffer) is copied at BeginCommand, and
//     EndCommand keeps it as a step when the samples differ from it.
//   * Edits: the command reports each change as it makes it (Note...), in
//     terms that can be undone and redone without a copy of the samples: a
//     range reversed, silence or bytes inserted, bytes removed, bytes
//     overwritten. Only the bytes the change destroys are saved. The step
//     exists when at least one change was reported; a command reports only
//     what it carried out, so a refusal or an Esc leaves no step.
//
// Applying a step trades it with the present: an image step swaps its bytes
// and frame with the current ones, an edit step runs its changes backwards
// (undo) or forwards again (redo) and swaps its frame. So one step object
// moves between the undo and the redo list.
//
// Views and marks travel with a step but never make one. The steps live in
// the editor's own memory, outside the PC's 1 MB, so the memory map and the
// free-memory figures stay as they are. Their total is held under a budget
// (kUndoBudgetBytes) by dropping the oldest steps; the newest always stays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editor/core/model.hpp"

namespace tov {

class SampleHeap;

// 256 MB: about 500 steps of a sample memory filled to the brim.
inline constexpr std::size_t kUndoBudgetBytes = std::size_t{256} << 20;

// How a command's changes are kept for undo.
enum class UndoKind : std::uint8_t {
  None,   // the command never changes the samples
  Frame,  // the command changes records only (rates, flags, loop points,
          // the paste buffer's length): no bytes are kept
  Image,  // a copy of the used sample memory, compared afterwards
  Edits,  // the command reports its changes (UndoHistory::Note...)
};

// What of the editor's state travels with every step.
struct UndoFrame {
  std::array<SampleSlot, 2> slots{};
  ClipBuffer clip{};
  std::array<WindowView, 2> views{};
  std::array<std::int16_t, 3> mark_column{};
};

// One change of an Edits command. Addresses are linear; `saved` indexes the
// step's saved bytes.
struct UndoEdit {
  enum class Kind : std::uint8_t {
    Reversed,      // [at, at+count) reversed in place
    InsertedFill,  // `count` bytes of `fill` inserted into slot `slot` at `at`
    InsertedBytes, // `count` bytes inserted into slot `slot` at `at`, kept in saved
    Removed,       // `count` bytes of slot `slot` removed at `at`, kept in saved
    Overwritten,   // [at, at+count) overwritten; saved holds the other contents
    ClipRecord,    // the paste buffer's record went from clip[0] to clip[1]
  };
  Kind kind = Kind::Reversed;
  std::uint8_t slot = 0;
  std::uint8_t fill = 0;
  std::uint32_t at = 0;
  std::uint32_t count = 0;
  std::size_t saved = 0;
  std::array<ClipBuffer, 2> clip{};
};

struct UndoStep {
  UndoKind kind = UndoKind::Frame;
  UndoFrame frame;                  // the state applying the step leads to
  std::vector<std::uint8_t> image;  // Image: used sample memory of that state,
                                    // from the first sample's first byte
  std::vector<UndoEdit> edits;      // Edits: the command's changes, in order
  std::vector<std::uint8_t> saved;  // Edits: bytes the changes need
  bool undone = false;              // Edits: true while in the redo list

  // Bytes this step holds, for the budget.
  std::size_t Footprint() const;
};

class UndoHistory {
 public:
  explicit UndoHistory(std::size_t budget_bytes = kUndoBudgetBytes) : budget_(budget_bytes) {}

  // The bracket around one command of kind `kind` (not None).
  void BeginCommand(UndoKind kind, SampleHeap& heap, const EditorState& state);
  // Ends the bracket; true when the command left an undo step (which clears
  // the redo list).
  bool EndCommand(SampleHeap& heap);

  // Changes of an Edits command, reported as they are made. Outside an Edits
  // bracket they are ignored. A count of 0 reports nothing.
  void NoteReversed(std::uint32_t at, std::uint32_t count);
  void NoteInsertedFill(int slot, std::uint32_t at, std::uint32_t count, std::uint8_t fill);
  // After the insertion: the inserted bytes are read from the heap.
  void NoteInsertedBytes(SampleHeap& heap, int slot, std::uint32_t at, std::uint32_t count);
  // Before the removal or overwrite: the bytes still there are saved.
  void NoteRemoving(SampleHeap& heap, int slot, std::uint32_t at, std::uint32_t count);
  void NoteOverwriting(SampleHeap& heap, std::uint32_t at, std::uint32_t count);
  // The paste buffer's record changed in the middle of a command (later
  // changes move the buffer by its new length).
  void NoteClipRecord(const ClipBuffer& before, const ClipBuffer& after);

  // Undo or redo the newest step: false (nothing changed) when there is none.
  bool Undo(SampleHeap& heap, EditorState& state);
  bool Redo(SampleHeap& heap, EditorState& state);

  std::size_t undo_depth() const { return undo_.size(); }
  std::size_t redo_depth() const { return redo_.size(); }
  std::size_t footprint() const { return footprint_; }

 private:
  bool Noting() const { return open_ == UndoKind::Edits; }
  void SaveAndRecord(SampleHeap& heap, UndoEdit edit);
  void Keep(UndoStep step);
  void Apply(UndoStep& step, SampleHeap& heap, EditorState& state);
  void Push(std::deque<UndoStep>& steps, UndoStep step);
  UndoStep Pop(std::deque<UndoStep>& steps);
  void KeepWithinBudget();
  // Storage of dropped steps, handed to new ones, so that a long session
  // does not fetch (and the system clear) fresh memory for every command.
  void Recycle(UndoStep step);
  void Recycle(std::vector<std::uint8_t> storage);
  std::vector<std::uint8_t> Storage(std::size_t need);

  std::size_t budget_;
  std::size_t footprint_ = 0;
  std::deque<UndoStep> undo_;  // back: the newest
  std::deque<UndoStep> redo_;  // back: the next to redo
  UndoKind open_ = UndoKind::None;
  UndoStep pending_;                 // the step of the open bracket
  std::vector<std::vector<std::uint8_t>> pool_;  // at most kPooledBuffers, the largest
};

}  // namespace tov
