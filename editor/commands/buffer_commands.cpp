// The Buffer menu: cUt, Copy, Paste, Over, Delete, cLear (and the "-", "*"
// and "+" keys of every menu).
//
// Each works on the active window's slot, or on both slots with Both (the
// upper first). A refusal is one beep with nothing changed; every test is
// made before the first byte moves. Choices of this editor:
//   * Cut whose Copy is refused for lack of memory stops after the beep:
//     nothing is deleted, since the bytes would be lost.
//   * Delete and Cut keep the loop points inside the shorter sample (see
//     KeepLoopInside).
//   * Paste and Over refresh nothing but the free memory (Paste) and the
//     windows they wrote.
#include <algorithm>
#include <cstdint>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/undo_history.hpp"
#include "editor/edit/buffer_ops.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

bool BothWindows(Editor& editor) { return editor.state().active_window == ActiveWindow::Both; }

// The marked bytes of window `w`, inside its sample.
ByteRange MarkedBytes(Editor& editor, int w) {
  const MarkedRange marked = MarkRange(editor.state(), w);
  return InsideSample(editor.heap().slot(w), ByteRange{marked.first, marked.length});
}

// Where window `w` inserts: the first byte of the leftmost marked column.
std::uint32_t InsertionPoint(Editor& editor, int w) { return MarkedBytes(editor, w).first; }

void RefreshBufferFields(Editor& editor) {
  for (InfoField field : {InfoField::FreeMemory, InfoField::BufferBytes, InfoField::BufferTime}) editor.Refresh(field);
}

// Copy's work; false when it beeped.
bool CopyMarked(Editor& editor) {
  const bool both = BothWindows(editor);
  const int w = SlotOf(editor.state().active_window);
  const ByteRange first = MarkedBytes(editor, both ? 0 : w);
  const ByteRange second = both ? MarkedBytes(editor, 1) : ByteRange{};
  const std::uint32_t count = first.length + second.length;
  UndoHistory& undo = editor.session().undo;
  const ClipBuffer before = editor.heap().clip();
  // Only the buffer's own bytes are worth keeping; past its end lies free
  // memory.
  const auto kept = std::min(count, static_cast<std::uint32_t>(std::max(before.length, 0)));
  if (ClipFits(editor.heap(), count)) undo.NoteOverwriting(editor.heap(), editor.heap().clip_start(), kept);
  if (!CopyToClip(editor.heap(), first, second, both)) {
    editor.Beep();
    return false;
  }
  undo.NoteClipRecord(before, editor.heap().clip());
  RefreshBufferFields(editor);
  return true;
}

void DeleteMarked(Editor& editor) {
  EditorState& state = editor.state();
  bool view_changed = false;
  // With Both the lower window's range is taken after the upper sample
  // closed up (its view followed its sample).
  editor.ForActiveSlots([&](int w) {
    const ByteRange marked = MarkedBytes(editor, w);
    editor.session().undo.NoteRemoving(editor.heap(), w, marked.first, marked.length);
    view_changed = DeleteRange(editor.heap(), w, marked, state.view) || view_changed;
  });
  if (view_changed) {
    editor.Refresh(InfoField::Zoom);
    if (state.marks_shown) {
      editor.Refresh(InfoField::MarkedBytes);
      editor.Refresh(InfoField::MarkedTime);
    }
  }
  editor.Refresh(InfoField::FreeMemory);
  editor.RequestRedraw(BothWindows(editor) ? 0x0F : Editor::SlotRedraw(SlotOf(state.active_window)));
}

// A buffer copied from both windows goes only into both windows.
bool TwoWindowBufferOutsideBoth(Editor& editor) {
  return editor.heap().clip().upper_length > 0 && !BothWindows(editor);
}

// The parts of the buffer for each slot: with Both the upper part into slot
// 0 and the rest into slot 1 (a one-window buffer thus goes whole into the
// lower window); otherwise the whole buffer into the active slot.
struct BufferParts {
  std::uint32_t upper = 0;
  std::uint32_t lower = 0;
};

BufferParts PartsFor(Editor& editor) {
  const ClipBuffer& clip = editor.heap().clip();
  const auto length = static_cast<std::uint32_t>(clip.length);
  if (BothWindows(editor)) {
    const auto upper = static_cast<std::uint32_t>(std::max(clip.upper_length, 0));
    return BufferParts{upper, length - upper};
  }
  if (SlotOf(editor.state().active_window) == 0) return BufferParts{length, 0};
  return BufferParts{0, length};
}

}  // namespace

void Copy(Editor& editor, int) { CopyMarked(editor); }

void Cut(Editor& editor, int) {
  if (!CopyMarked(editor)) return;
  DeleteMarked(editor);
}

void Delete(Editor& editor, int) { DeleteMarked(editor); }

void Paste(Editor& editor, int) {
  SampleHeap& heap = editor.heap();
  if (heap.clip().length <= 0) return;
  const BufferParts parts = PartsFor(editor);
  if (!PasteFits(heap, parts.upper, parts.lower) || TwoWindowBufferOutsideBoth(editor)) {
    editor.Beep();
    return;
  }
  // Each insertion point is taken just before its paste, after the earlier
  // one moved the lower sample.
  const std::uint32_t offsets[2] = {0, parts.upper};
  const std::uint32_t counts[2] = {parts.upper, parts.lower};
  for (int w = 0; w < 2; ++w) {
    const std::uint32_t at = InsertionPoint(editor, w);
    if (PastePart(heap, w, at, offsets[w], counts[w], editor.state().view)) {
      editor.session().undo.NoteInsertedBytes(heap, w, at, counts[w]);
    }
  }
  editor.Refresh(InfoField::FreeMemory);
  editor.RequestRedraw(BothWindows(editor) ? 0x0F : Editor::SlotRedraw(SlotOf(editor.state().active_window)));
}

// With Both each window is tested on its own: one may be written while the
// other beeps.
void Over(Editor& editor, int) {
  SampleHeap& heap = editor.heap();
  if (heap.clip().length <= 0) return;
  if (TwoWindowBufferOutsideBoth(editor)) {
    editor.Beep();
    return;
  }
  const BufferParts parts = PartsFor(editor);
  const std::uint32_t counts[2] = {parts.upper, parts.lower};
  const std::uint32_t offsets[2] = {0, parts.upper};
  const bool both = BothWindows(editor);
  for (int w = 0; w < 2; ++w) {
    const bool in_use = both || w == SlotOf(editor.state().active_window);
    if (!in_use) continue;
    if (OverPart(heap, w, InsertionPoint(editor, w), offsets[w], counts[w])) {
      editor.RequestRedraw(Editor::SlotRedraw(w));
    } else {
      editor.Beep();
    }
  }
}

void Clear(Editor& editor, int) {
  ClipBuffer& clip = editor.heap().clip();
  if (clip.length <= 0) return;
  clip.length = 0;
  RefreshBufferFields(editor);
}

}  // namespace tov::commands
