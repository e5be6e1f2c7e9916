/*
 * Implements the shell's Machine interface over a pc::Pc. The text buffer is a span of PC memory
 * at the active adapter's address, and cursor calls go to the video BIOS, with the shell's 1-based
 * columns and rows turned into 0-based ones. Keys come from the BIOS keyboard, time and idling
 * from DOS, tones from timer channel 2 and the speaker port, and child programs from DOS
 * execution.
 */
#include "pc_machine.hpp"

#include <algorithm>

#include "pc/dos_names.hpp"
#include "pc/program_start.hpp"
#include "pc/text_screen.hpp"

namespace vantov {
namespace {

// Timer channel 2 drives the speaker; port 61h bits 0 and 1 gate it.
constexpr std::uint16_t kTimerChannel2Port = 0x42;
constexpr std::uint16_t kTimerControlPort = 0x43;
constexpr std::uint16_t kSpeakerPort = 0x61;
constexpr std::uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr std::uint8_t kSpeakerGateBits = 0x03;

std::string ToUtf8(std::string_view dos_name) { return pc::Utf8FromDosName(dos_name); }

}  // namespace

bool PcMachine::Monochrome() { return pc_.video_bios().adapter() == pc::DisplayAdapter::kHerculesMono; }

// The span has the fixed screen size, so callers copy whole screens with no size check of their
// own.
std::span<std::uint8_t, kScreenBytes> PcMachine::TextBuffer() {
  const std::uint32_t address = pc::TextBufferAddress(pc_.video_bios().adapter());
  return std::span<std::uint8_t, kScreenBytes>(pc_.memory().Ram(address, kScreenBytes).data(), kScreenBytes);
}

void PcMachine::SetCursorPosition(int column, int row) {
  // Clamping keeps the value in 1..limit before subtracting 1, so column 0 or below becomes cell 0
  // and anything past the last column becomes the last cell.
  pc_.video_bios().SetCursorPosition({static_cast<std::uint8_t>(std::clamp(column, 1, kScreenColumns) - 1),
                                      static_cast<std::uint8_t>(std::clamp(row, 1, kScreenRows) - 1)});
}

// Adds 1 back, so CursorRow matches the 1-based rows that SetCursorPosition takes.
int PcMachine::CursorRow() { return pc_.video_bios().GetCursorPosition().row + 1; }

void PcMachine::SetCursorType(std::uint8_t start_line, std::uint8_t end_line) {
  pc_.video_bios().SetCursorShape({start_line, end_line});
}

bool PcMachine::KeyWaiting() {
  std::uint16_t word = 0;
  // Peek reports a waiting key without removing it; the word itself is not used.
  return pc_.bios_keyboard().Peek(word);
}

void PcMachine::Idle() { pc_.dos().IdleCall(); }

std::uint16_t PcMachine::ReadKey() { return pc_.bios_keyboard().Read(); }

bool PcMachine::InsertOn() { return pc_.bios_keyboard().InsertActive(); }

DosDateTime PcMachine::Now() {
  const pc::DosDate date = pc_.dos().GetDate();
  const pc::DosTime time = pc_.dos().GetTime();
  return DosDateTime{date.year, date.month, date.day, date.day_of_week,
                     time.hour, time.minute, time.second, time.hundredths};
}

void PcMachine::Tone(int frequency_hz, int duration_ms) {
  // The divisor is the timer clock divided by the frequency, truncated, and is sent low byte
  // first, as the mode byte requires.
  const auto divisor = static_cast<std::uint16_t>(pc::kTimerClockHz / static_cast<std::uint64_t>(frequency_hz));
  pc_.Out8(kTimerControlPort, kChannel2SquareWave);
  pc_.Out8(kTimerChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  pc_.Out8(kTimerChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
  // A read-modify-write sets only the two gate bits and keeps the port's other bits; the same is
  // done to clear them afterwards.
  pc_.Out8(kSpeakerPort, static_cast<std::uint8_t>(pc_.In8(kSpeakerPort) | kSpeakerGateBits));
  // The duration is converted to timer ticks, so 100 ms lets a tenth of kTimerClockHz ticks
  // elapse.
  pc_.Elapse(pc::kTimerClockHz * static_cast<std::uint64_t>(duration_ms) / 1000);
  pc_.Out8(kSpeakerPort, static_cast<std::uint8_t>(pc_.In8(kSpeakerPort) & ~kSpeakerGateBits));
}

void PcMachine::ConsoleOut(std::string_view text) {
  // The cast to uint8_t makes bytes above 0x7F reach DOS as 128..255 instead of negative values.
  for (const char c : text) pc_.dos().ConsoleChar(static_cast<std::uint8_t>(c));
}

void PcMachine::RunProgram(const ProgramLaunch& launch) {
  pc::ChildProgram child;
  child.path = ToUtf8(launch.program);
  for (const std::string& arg : launch.args) child.args.push_back(ToUtf8(arg));
  child.output_to_null = launch.output_to_null;
  // The result is not examined: a program that cannot start changes nothing.
  pc_.dos().Execute(child);
}

}  // namespace vantov
