// The Mix menu: Back, Zero, Echo, Two2one, One2two, sWap, Add space,
// Resample.
//
// Choices of this editor: One2two redraws the upper window at once as well
// (its view went back to the whole sample); sWap and One2two empty the paste
// buffer, whose memory they use.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/edit/buffer_ops.hpp"
#include "editor/edit/echo_slot.hpp"
#include "editor/edit/mix_ops.hpp"
#include "editor/edit/resample.hpp"
#include "editor/edit/setup_ops.hpp"
#include "editor/edit/resample_slot.hpp"
#include "editor/edit/volume_table.hpp"
#include "editor/view/view_math.hpp"

namespace tov::commands {
namespace {

// The bytes Back and Zero work on in window `w`: the marked range while the
// marks are shown, else the whole sample.
ByteRange WorkingRange(Editor& editor, int w) {
  const SampleSlot& slot = editor.heap().slot(w);
  if (!editor.state().marks_shown) {
    return ByteRange{slot.DataStart(), static_cast<std::uint32_t>(std::max(slot.length, 0))};
  }
  const MarkedRange marked = MarkRange(editor.state(), w);
  return InsideSample(slot, ByteRange{marked.first, marked.length});
}

constexpr InfoField kWholeSampleFields[] = {InfoField::MarkedBytes, InfoField::MarkedTime, InfoField::FreeMemory,
                                           InfoField::BufferBytes, InfoField::BufferTime, InfoField::Zoom};

}  // namespace

void Back(Editor& editor, int) {
  editor.ForActiveSlots([&](int w) {
    const ByteRange range = WorkingRange(editor, w);
    ReverseBytes(editor.heap().Range(range.first, range.length));
    editor.session().undo.NoteReversed(range.first, range.length);
  });
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Zero(Editor& editor, int) {
  editor.ForActiveSlots([&](int w) {
    const ByteRange range = WorkingRange(editor, w);
    editor.session().undo.NoteOverwriting(editor.heap(), range.first, range.length);
    SilenceBytes(editor.heap().Range(range.first, range.length), editor.heap().slot(w).SignValue());
  });
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Two2one(Editor& editor, int) {
  SampleHeap& heap = editor.heap();
  const SampleSlot& destination = heap.slot(MixDestination(heap));
  editor.session().undo.NoteOverwriting(heap, destination.DataStart(),
                                        static_cast<std::uint32_t>(std::max(destination.length, 0)));
  const int changed = MixShorterIntoLonger(heap);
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
    if (InsertSilence(heap, s, at, count, editor.state().view)) {
      editor.session().undo.NoteInsertedFill(s, at, count, SilenceByte(heap.slot(s).SignValue()));
    }
  });
  editor.Refresh(InfoField::FreeMemory);
  editor.RequestRedraw(both ? 0x0F : Editor::SlotRedraw(w));
}


// --- Echo and Resample -------------------------------------------------------
//
// Both change bytes through volume tables of their own (VolumeTableFor), so
// the playback volume and its table are the same after the command as
// before, whatever the answers were.

namespace {

// A number question: capitals, digits only.
std::string AskNumber(Editor& editor, std::string prompt, std::string default_answer, std::uint8_t max_length) {
  return editor.PromptLine(PromptSettings{true, true, false, max_length, std::move(prompt), std::move(default_answer)});
}

std::optional<std::uint32_t> AskEchoNumber(Editor& editor, std::string prompt, std::string default_answer,
                                           std::uint8_t max_length, std::uint32_t lowest, std::uint32_t highest) {
  // No value ends the command without a change and without a beep.
  return NumberAnswerInRange(AskNumber(editor, std::move(prompt), std::move(default_answer), max_length), lowest, highest);
}

std::uint32_t FreeBytesForEcho(const SampleHeap& heap) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(heap.FreeBytes(), 0, UINT32_MAX));
}

// Asks the Echo questions in their order and checks each answer as it comes.
// No value: the command ends (silently for an empty or out-of-range answer,
// with a beep for a refusal, which has sounded already).
std::optional<EchoRequest> AskEcho(Editor& editor) {
  SampleHeap& heap = editor.heap();
  const bool both = editor.state().active_window == ActiveWindow::Both;
  const int w = SlotOf(editor.state().active_window);
  EchoRequest request;
  const auto delay = AskEchoNumber(editor, "Delay (B): ", "", 6, 1, kMaxEchoDelayBytes);
  if (!delay) return std::nullopt;
  request.delay_bytes = *delay;
  request.path = EchoPathFor(request.delay_bytes, heap.slot(w).length);
  const auto refuse = [&editor]() -> std::optional<EchoRequest> {
    editor.Beep();
    return std::nullopt;
  };
  if (both && !EchoDelaySuitsLowerSlot(request.path, request.delay_bytes, heap.slot(1).length)) return refuse();
  if (request.path == EchoPath::SingleEcho) {
    if (!EchoFitsInFreeMemory(request.path, request.delay_bytes, 0, both, FreeBytesForEcho(heap))) return refuse();
    const auto volume = AskEchoNumber(editor, "Volume of echo: ", "75", 3, 1, 250);
    if (!volume) return std::nullopt;
    request.echo_volume = static_cast<std::uint8_t>(*volume);
  } else {
    const auto repeats = AskEchoNumber(editor, "Number of echoes: ", "1", 2, 1, kMaxEchoRepeats);
    if (!repeats) return std::nullopt;
    request.repeat_count = *repeats;
    if (!EchoFitsInFreeMemory(request.path, request.delay_bytes, request.repeat_count, both,
                              FreeBytesForEcho(heap))) {
      return refuse();
    }
    const auto first_volume = AskEchoNumber(editor, "Volume of first echo: ", "75", 3, 1, 250);
    if (!first_volume) return std::nullopt;
    request.first_volume = *first_volume;
    request.volume_step = 0;
    if (request.repeat_count > 1) {
      const auto step = AskEchoNumber(editor, "Sub of volume in next echoes: ", "20", 3, 0, 999);
      if (!step) return std::nullopt;
      request.volume_step = *step;
    }
    if (!EchoRepeatVolumesValid(request.first_volume, request.volume_step, request.repeat_count)) return refuse();
  }
  // Within the free memory but short of it by the paragraph rounding of the
  // moved blocks: refused like a lack of memory, before anything changed.
  if (!EchoHasRoom(heap, w, request, both)) return refuse();
  return request;
}

// The marked bytes of window `w`, kept inside its sample.
std::span<std::uint8_t> MarkedBytes(Editor& editor, int w) {
  const MarkedRange range = MarkRange(editor.state(), w);
  const SampleSlot& slot = editor.heap().slot(w);
  const std::int64_t start = slot.DataStart();
  const std::int64_t end = start + std::max(slot.length, 0);
  const std::int64_t first = std::clamp<std::int64_t>(range.first, start, end);
  const std::int64_t last = std::clamp<std::int64_t>(std::int64_t{range.first} + range.length, first, end);
  return editor.heap().Range(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last - first));
}

// One slot's part of the digirate change, with its beep and info fields.
void ChangeRate(Editor& editor, int w, std::uint16_t new_rate_hz) {
  const ResampleSlotResult result = ResampleSlot(editor.heap(), w, new_rate_hz, editor.state().view);
  switch (result.change) {
    case RateChange::None:
      return;
    case RateChange::Refused:
      editor.Beep();
      return;
    case RateChange::Lower:
    case RateChange::Raise:
      editor.Refresh(InfoField::FreeMemory);
      if (result.view_changed) editor.Refresh(InfoField::Zoom);
      return;
  }
}

// The whole samples: storage type question, digirate, then volume and type
// in one pass over each slot.
void ResampleWholeSamples(Editor& editor, const VolumeTable& table) {
  SampleHeap& heap = editor.heap();
  const SampleSlot& active = heap.slot(SlotOf(editor.state().active_window));
  const bool active_signed = (active.flags & kSigned) != 0;
  const TypeQuestion question = TypeQuestionFor(active_signed);
  const std::string type_answer = editor.PromptLine(
      PromptSettings{true, false, true, 1, std::string(question.prompt), std::string(question.default_answer)});
  const std::uint8_t sign_after = SignValueAfterAnswer(active_signed, type_answer);
  const std::string rate_answer = AskNumber(editor, "Change digirate to: ", std::to_string(active.rate), 5);
  std::uint16_t new_rate_hz = 0;
  if (DigirateAnswerAccepted(rate_answer, active.rate, new_rate_hz)) {
    editor.ForActiveSlots([&](int w) { ChangeRate(editor, w, new_rate_hz); });
    editor.Refresh(InfoField::MarkedTime);
    editor.Refresh(InfoField::BufferTime);
  }
  editor.ForActiveSlots([&](int w) {
    SampleSlot& slot = heap.slot(w);
    ApplyVolumeTable(heap.Bytes(w), table, slot.SignValue(), sign_after);
    slot.flags = static_cast<std::uint16_t>((slot.flags & ~kSigned) | (sign_after != 0 ? kSigned : 0));
  });
}

}  // namespace

// Mix > Echo: one echo mixed in (delay up to the sample's length) or
// repeats appended (longer delays), on the active sample or on both.
void Echo(Editor& editor, int) {
  const bool both = editor.state().active_window == ActiveWindow::Both;
  if (const std::optional<EchoRequest> request = AskEcho(editor)) {
    editor.ForActiveSlots([&](int w) { EchoSlot(editor.heap(), w, *request, editor.state().view); });
    editor.Refresh(InfoField::FreeMemory);
  }
  editor.RequestRedraw(both ? 0x0F : Editor::SlotRedraw(SlotOf(editor.state().active_window)));
}

// Mix > Resample: the volume of the marked range while the marks are shown;
// otherwise volume, storage type and digirate of the whole sample(s).
void ResampleCommand(Editor& editor, int) {
  const bool both = editor.state().active_window == ActiveWindow::Both;
  const VolumeTable table = VolumeTableFor(ResampleVolumeFromAnswer(AskNumber(editor, "Change volume: ", "100", 3)));
  if (editor.state().marks_shown) {
    editor.ForActiveSlots([&](int w) {
      const std::uint8_t sign = editor.heap().slot(w).SignValue();
      ApplyVolumeTable(MarkedBytes(editor, w), table, sign, sign);
    });
  } else {
    ResampleWholeSamples(editor, table);
  }
  editor.RequestRedraw(both ? 0x0F : Editor::SlotRedraw(SlotOf(editor.state().active_window)));
  editor.Refresh(InfoField::Volume);
}

}  // namespace tov::commands
