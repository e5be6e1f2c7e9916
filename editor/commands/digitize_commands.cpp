// The Digitize menu: Record.
#include <cstdint>
#include <string>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/startup.hpp"
#include "pc/pc.hpp"

namespace tov::commands {
namespace {

constexpr std::int32_t kMinRecordRateHz = 4000;
constexpr std::int32_t kMaxRecordRateHz = 12000;
// Bytes kept free between the end of a recording and MemoryTop.
constexpr std::int64_t kRecordReserveBytes = 32;
// The driver needs room for its 6-byte block header and the terminator
// byte; a buffer of 7 bytes or less records nothing.
constexpr std::int64_t kSmallestRecordingBuffer = 8;
constexpr std::uint32_t kBlockHeaderBytes = 6;

// The recorded byte count from the block header at `buffer`: its 24-bit
// length less the time-constant and packing bytes.
std::int32_t RecordedBytes(SampleHeap& heap, std::uint32_t buffer) {
  const auto header = heap.Range(buffer, kBlockHeaderBytes);
  const std::int32_t block_length = header[1] | (header[2] << 8) | (header[3] << 16);
  return block_length - 2;
}

// Records into the lower slot's place at `rate_hz` and makes the recording
// the lower sample: unsigned, loop off, shown whole; the paste buffer, which
// the recording overwrote, is empty.
void RecordLowerSample(Editor& editor, std::uint32_t room_bytes, std::uint16_t rate_hz) {
  SampleHeap& heap = editor.heap();
  SampleSlot& lower = heap.slot(1);
  const std::uint32_t buffer = lower.DataStart();
  editor.screen().ClearWaveArea(1, editor.session().config.colour(Colour::SampleBackground));
  const std::uint16_t answer =
      editor.session().sb_driver.RecordBlock(editor.pc(), pc::FarPtr{lower.segment, 0}, room_bytes, rate_hz);
  if (answer != 0) return;  // the driver refused: no block header was written
  lower.rate = rate_hz;
  lower.length = RecordedBytes(heap, buffer);
  heap.FarCopyForward(buffer + kBlockHeaderBytes, buffer, static_cast<std::uint32_t>(lower.length));
  lower.flags = 0;
  ResetWindowView(editor.state().view[1], lower);
  heap.PlaceEmptyClipBuffer();
  // The zoom field too: with the lower window active it shows the lower
  // window's zoom, which the recording has just changed.
  for (InfoField field : {InfoField::FreeMemory, InfoField::BufferBytes, InfoField::BufferTime, InfoField::Zoom}) {
    editor.Refresh(field);
  }
  if (editor.state().marks_shown) {
    editor.Refresh(InfoField::MarkedBytes);
    editor.Refresh(InfoField::MarkedTime);
  }
}

// The rate typed at "Digirate: ", or 0 for an empty or out-of-range answer.
std::uint16_t AskRecordRate(Editor& editor) {
  const std::string answer = editor.PromptLine(PromptSettings{
      .upper_case = true, .digits_only = true, .max_length = 5, .prompt = "Digirate: ", .default_answer = "10000"});
  const auto rate = ParseWholeNumber(answer);
  if (!rate || *rate < kMinRecordRateHz || *rate > kMaxRecordRateHz) return 0;
  return static_cast<std::uint16_t>(*rate);
}

void Digitize(Editor& editor) {
  if (editor.session().engine.output_class != OutputClass::SoundBlaster) {
    editor.PromptLine(PromptSettings{
        .yes_no = true, .max_length = 0, .prompt = "Only Sound Blaster is supported! Press ESC to continue.", .default_answer = ""});
    return;
  }
  const SampleHeap& heap = editor.heap();
  const std::int64_t room = std::int64_t{heap.top()} - heap.slot(1).DataStart() - kRecordReserveBytes;
  if (room < kSmallestRecordingBuffer) {
    editor.Beep();
    return;
  }
  const std::uint16_t rate_hz = AskRecordRate(editor);
  if (rate_hz == 0) return;
  const std::string go_on = editor.PromptLine(
      PromptSettings{.yes_no = true, .max_length = 1, .prompt = "Press Y to digitize to lower!", .default_answer = ""});
  if (go_on != "Y") return;
  RecordLowerSample(editor, static_cast<std::uint32_t>(room), rate_hz);
}

}  // namespace

// Records from the Sound Blaster into the lower window, replacing the lower
// sample (refused with Both). The card records until the free memory behind
// the lower sample is full or a key is pressed; that key is then read as the
// next command key. The slot keeps its name and loop points and takes the
// typed rate (the card samples at 1,000,000 / (1,000,000 div rate) Hz).
// With another output selected only a message is shown. A room of 1..7
// bytes, in which the driver cannot record, is no room: one beep, nothing
// changes.
void Record(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) {
    editor.Beep();
    return;
  }
  Digitize(editor);
  // Both waveforms with Upper active (the question box covered the upper
  // window), the lower one with Lower; the lower data line either way.
  const int active = static_cast<int>(editor.state().active_window);
  editor.RequestRedraw(static_cast<std::uint8_t>((active ^ 1) + 10));
}

}  // namespace tov::commands
