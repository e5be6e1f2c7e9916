#include "patcher.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "config/console_lines.hpp"
#include "pc/replace_file.hpp"
#include "editor/core/config_record.hpp"
#include "editor/platform/dos_file.hpp"
#include "editor/platform/text.hpp"
#include "pc/dos_names.hpp"
#include "pc/pc.hpp"

namespace tovcfg {
namespace {

namespace layout = tov::record_layout;

constexpr std::string_view kNewline = "\r\n";
constexpr std::string_view kMarker = "cFgReC>";
constexpr std::uint8_t kEndMarker = '<';

// Searched from this many bytes before the end of the file, down to this index.
constexpr std::size_t kSearchEndGap = 20;
constexpr std::size_t kSearchLowest = 4;

constexpr std::uint8_t kSoundBlaster = 5;  // highest output device number

// The colour questions, in record order; each label is 26 characters.
constexpr std::array<std::string_view, layout::kColourCount> kColourLabels = {
    "Window background         ", "Window border             ", "Window text               ",
    "Window prompt             ", "Dataline border           ", "Dataline text             ",
    "Dataline number           ", "Dataline background       ", "Text shadow               ",
    "Sample                    ", "Sample background         ", "Commandline border        ",
    "Commandline text          ", "Commandline hi-lighted    ", "Commandline background    ",
    "Commandline menu name     ", "Marker not selected (xor) ", "Marker selected     (xor) ",
    "Info background           ", "Info text                 ", "Info number               ",
    "Envelope border           ", "Envelope background       ", "Envelope data 1           ",
    "Envelope data 2           ",
};

// The record's bytes in the file buffer, indexed by the layout's offsets
// (which count from the first marker character).
using RecordBytes = std::span<std::uint8_t, layout::kEndMarker + 1>;

[[noreturn]] void EndWith(pc::Pc& pc, std::string_view message, std::uint8_t exit_code) {
  WriteText(pc, std::string(message) + std::string(kNewline));
  pc.dos().Terminate(exit_code);
}

// A byte value right-aligned in three columns.
std::string ThreeColumns(std::uint8_t value) {
  std::string text = tov::IntToStr(value);
  return std::string(3 - text.size(), ' ') + text;
}

// Reads `buffer.size()` bytes from the start of the open file, in pieces the
// DOS read call can carry. False unless the file held exactly that many.
bool ReadExactly(pc::Pc& pc, std::uint16_t handle, std::span<std::uint8_t> buffer) {
  constexpr std::size_t kLargestRead = 0xFFFF;
  tov::DosSeek(pc, handle, 0, tov::SeekOrigin::Start);
  for (std::size_t done = 0; done < buffer.size();) {
    const std::span<std::uint8_t> piece = buffer.subspan(done, std::min(kLargestRead, buffer.size() - done));
    if (tov::DosRead(pc, handle, piece) != piece.size()) return false;
    done += piece.size();
  }
  // The size query reports 32 bits; a file that goes on (or grew meanwhile)
  // must not be cut short when it is written back.
  std::uint8_t beyond = 0;
  return tov::DosRead(pc, handle, std::span<std::uint8_t>(&beyond, 1)) == 0;
}

// The whole file, after the size window was checked.
std::vector<std::uint8_t> ReadTovFile(pc::Pc& pc, const std::string& name) {
  const std::uint16_t handle = tov::DosOpen(pc, name, tov::AccessMode::Read);
  const std::uint32_t size = tov::DosFileSize(pc, handle);
  if (size < kSmallestTovBytes || size > kLargestTovBytes) {
    tov::DosClose(pc, handle);
    EndWith(pc, "Bad file.", kExitBadFile);
  }
  std::vector<std::uint8_t> file(size);
  const bool complete = ReadExactly(pc, handle, file);
  tov::DosClose(pc, handle);
  if (!complete) EndWith(pc, "Can't read " + name + ". Nothing was written.", kExitNotWritten);
  return file;
}

// True when the whole record lies in the file with its frame: the marker's
// length byte before it and the end marker after the directory. Marker text
// alone, as any program that looks for the record carries it (tovcfg too), is
// not a record, and storing fields behind it would damage that program.
bool IsFramedRecord(std::span<const std::uint8_t> file, std::size_t marker) {
  return marker >= 1 && file.size() - marker >= RecordBytes::extent &&
         file[marker - 1] == kMarker.size() && file[marker + layout::kEndMarker] == kEndMarker;
}

// The record behind the marker, or "Bad file.".
RecordBytes FindRecord(pc::Pc& pc, std::span<std::uint8_t> file) {
  const std::optional<std::size_t> marker = FindRecordMarker(file);
  if (!marker || !IsFramedRecord(file, *marker)) EndWith(pc, "Bad file.", kExitBadFile);
  return RecordBytes(file.subspan(*marker, RecordBytes::extent));
}

// Shows the label and the current value, and reads the answer as a number.
std::optional<std::int32_t> AskNumber(pc::Pc& pc, std::string_view label, std::uint8_t current) {
  WriteText(pc, std::string(label) + ThreeColumns(current) + ": ");
  return ParseWholeNumber(ReadAnswerLine(pc));
}

// Any number is taken: its low 8 bits are stored.
void EditByte(pc::Pc& pc, std::string_view label, std::uint8_t& byte) {
  if (const auto n = AskNumber(pc, label, byte)) byte = static_cast<std::uint8_t>(*n & 0xFF);
}

void EditOutputDevice(pc::Pc& pc, RecordBytes record) {
  WriteText(pc, std::string("0=Internal Speaker, 1..4=XEMA in LPTx, 5=SoundBlaster") + std::string(kNewline));
  std::uint8_t& device = record[layout::kOutputDevice];
  const auto n = AskNumber(pc, "Default output            ", device);
  if (n && *n >= 0 && *n <= kSoundBlaster) device = static_cast<std::uint8_t>(*n);
}

void EditPort(pc::Pc& pc, RecordBytes record) {
  const auto port = static_cast<std::uint16_t>(record[layout::kPortLow] | (record[layout::kPortHigh] << 8));
  WriteText(pc, "SB I/O address (decimal!) " + tov::IntToStr(static_cast<std::int16_t>(port)) + ": ");
  const auto n = ParseWholeNumber(ReadAnswerLine(pc));
  if (!n || *n == 0) return;
  record[layout::kPortLow] = static_cast<std::uint8_t>(*n & 0xFF);
  record[layout::kPortHigh] = static_cast<std::uint8_t>((*n >> 8) & 0xFF);
}

void EditColours(pc::Pc& pc, RecordBytes record) {
  for (std::size_t i = 0; i < kColourLabels.size(); ++i) EditByte(pc, kColourLabels[i], record[layout::kColours + i]);
}

// An empty answer or one longer than the field keeps the old directory.
void EditDirectory(pc::Pc& pc, RecordBytes record) {
  // A length byte beyond the field (not written by tovcfg) shows the field only.
  const std::size_t shown = std::min<std::size_t>(record[layout::kDirectoryLength], layout::kDirectoryMax);
  const auto characters = record.subspan(layout::kDirectory, shown);
  WriteText(pc, "Default save/load dir? Original: " + std::string(characters.begin(), characters.end()) +
                    std::string(kNewline) + "New: ");
  const std::string answer = ReadAnswerLine(pc);
  if (answer.empty() || answer.size() > layout::kDirectoryMax) return;
  record[layout::kDirectoryLength] = static_cast<std::uint8_t>(answer.size());
  std::copy(answer.begin(), answer.end(), record.begin() + layout::kDirectory);
}

void WriteBack(pc::Pc& pc, const std::string& name, std::span<const std::uint8_t> file) {
  const pc::ReplaceResult result = pc::ReplaceFileContents(pc::ResolveDosName(name), file);
  if (!result.ok()) {
    EndWith(pc, "Can't write " + name + ": " + result.message + ". The file was left as it was.", kExitNotWritten);
  }
}

std::string AskFileName(pc::Pc& pc) {
  WriteText(pc, "Enter filename: ");
  return ReadAnswerLine(pc);
}

}  // namespace

std::optional<std::size_t> FindRecordMarker(std::span<const std::uint8_t> file) {
  if (file.size() < kSearchEndGap + kSearchLowest) return std::nullopt;
  for (std::size_t i = file.size() - kSearchEndGap; i >= kSearchLowest; --i) {
    if (std::equal(kMarker.begin(), kMarker.end(), file.begin() + static_cast<std::ptrdiff_t>(i))) return i;
  }
  return std::nullopt;
}

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  constexpr std::int32_t kLowest = -32768;
  constexpr std::int32_t kHighest = 65535;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i == text.size()) return std::nullopt;
  std::int32_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > kHighest + 1) return std::nullopt;  // too long for a word; stops before overflowing
  }
  if (negative) value = -value;
  if (value < kLowest || value > kHighest) return std::nullopt;
  return value;
}

void RunTovCfg(pc::Pc& pc, const std::optional<std::string>& file_name) {
  WriteText(pc, "Config for TOV.EXE." + std::string(kNewline) + std::string(kNewline));
  const std::string name = file_name ? *file_name : AskFileName(pc);
  if (name.empty() || !tov::DosExists(pc, name)) EndWith(pc, "File not found!", kExitFileNotFound);

  std::vector<std::uint8_t> file = ReadTovFile(pc, name);
  const RecordBytes record = FindRecord(pc, file);

  EditOutputDevice(pc, record);
  EditPort(pc, record);
  EditByte(pc, "SB IRQ number             ", record[layout::kIrq]);
  EditColours(pc, record);
  EditDirectory(pc, record);

  WriteBack(pc, name, file);
}

}  // namespace tovcfg
