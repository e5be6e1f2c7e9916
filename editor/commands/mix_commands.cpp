// The Mix menu: Back, Zero, Echo, Two2one, One2two, sWap, Add space,
// Resample.
//
// Choices of this editor: One2two redraws the upper window at once as well
// (its view went back to the whole sample); sWap and One2two empty the paste
// buffer, whose memory they use.
#include <cstdint>
#include <string>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/edit/buffer_ops.hpp"
#include "editor/edit/mix_ops.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

// The bytes Back and Zero work on in window `w`: the marked range while the
// marks are shown, else the whole sample.
std::span<std::uint8_t> WorkingBytes(Editor& editor, int w) {
  SampleHeap& heap = editor.heap();
  if (!editor.state().marks_shown) return heap.Bytes(w);
  const MarkedRange marked = MarkRange(editor.state(), w);
  const ByteRange inside = InsideSample(heap.slot(w), ByteRange{marked.first, marked.length});
  return heap.Range(inside.first, inside.length);
}

constexpr InfoField kWholeSampleFields[] = {InfoField::MarkedBytes, InfoField::MarkedTime, InfoField::FreeMemory,
                                           InfoField::BufferBytes, InfoField::BufferTime, InfoField::Zoom};

}  // namespace

// Not built yet: the keys do nothing.
void EchoNotBuilt(Editor&, int) {}
void ResampleNotBuilt(Editor&, int) {}

void Back(Editor& editor, int) {
  editor.ForActiveSlots([&](int w) { ReverseBytes(WorkingBytes(editor, w)); });
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Zero(Editor& editor, int) {
  editor.ForActiveSlots(
      [&](int w) { SilenceBytes(WorkingBytes(editor, w), editor.heap().slot(w).SignValue()); });
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Two2one(Editor& editor, int) {
  const int changed = MixShorterIntoLonger(editor.heap());
  editor.RequestRedraw(changed == 0 ? kRedrawUpperWave : kRedrawLowerWave);
}

void One2two(Editor& editor, int) {
  if (!CopyUpperToLower(editor.heap(), editor.state().view)) {
    editor.Beep();
    return;
  }
  editor.RequestRedraw(kRedrawLowerWave | kRedrawLowerData | kRedrawUpperWave);
  for (InfoField field : kWholeSampleFields) editor.Refresh(field);
}

void Swap(Editor& editor, int) {
  if (!SwapSlots(editor.heap(), editor.state().view)) {
    editor.Beep();
    return;
  }
  editor.RequestRedraw(0x0F);
  editor.Refresh(InfoField::UpperName);
  editor.Refresh(InfoField::LowerName);
  for (InfoField field : kWholeSampleFields) editor.Refresh(field);
}

// Asks "Space: " (up to six digits) and inserts that many bytes of silence
// at the insertion point of the active window, or of both windows.
void AddSpace(Editor& editor, int) {
  const std::string answer = editor.PromptLine(
      PromptSettings{.upper_case = true, .digits_only = true, .yes_no = false, .max_length = 6, .prompt = "Space: ", .default_answer = ""});
  if (answer.empty()) return;
  const auto count = static_cast<std::uint32_t>(std::stoul(answer));
  if (count == 0) return;
  const bool both = editor.state().active_window == ActiveWindow::Both;
  const int w = SlotOf(editor.state().active_window);
  const std::uint32_t upper = (both || w == 0) ? count : 0;
  const std::uint32_t lower = (both || w == 1) ? count : 0;
  SampleHeap& heap = editor.heap();
  if (!SilenceFits(heap, upper, lower)) {
    editor.Beep();
    return;
  }
  editor.ForActiveSlots([&](int s) {
    const MarkedRange marked = MarkRange(editor.state(), s);
    const std::uint32_t at = InsideSample(heap.slot(s), ByteRange{marked.first, 0}).first;
    InsertSilence(heap, s, at, count, editor.state().view);
  });
  editor.Refresh(InfoField::FreeMemory);
  editor.RequestRedraw(both ? 0x0F : Editor::SlotRedraw(w));
}

}  // namespace tov::commands
