#include "sysex_dump.hpp"

#include <algorithm>

#include "editor/platform/dos_file.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

constexpr std::uint16_t kHeaderBytes = 319;
constexpr std::uint16_t kCountMessageBytes = 19;
constexpr std::size_t kRecordBytes = 122;
constexpr int kWordsPerRecord = 60;
constexpr std::uint8_t kEndOfExclusive = 0xF7;
constexpr int kSilenceWord = 2048;
// The words are collected two bytes each in one 64 KB segment, so at most
// 32768 of them are kept; the point count is a signed 16-bit number anyway.
constexpr std::uint32_t kMaxWords = 0x8000;

// Header offsets.
constexpr std::uint32_t kLoopModeOffset = 265;
constexpr std::uint8_t kLoopModeOn = 2;
constexpr std::uint32_t kLoopEndOffset = 275;
constexpr std::uint32_t kLoopBeginOffset = 279;
constexpr std::uint32_t kKeyOffset = 303;

// A message read into the destination memory as scratch. Bytes beyond what
// the file held read as 0; nothing is written beyond the bytes read, which
// the memory test has already made room for.
class ScratchMessage {
 public:
  ScratchMessage(pc::Pc& pc, std::uint16_t handle, std::uint16_t segment, std::uint16_t bytes)
      : memory_(pc.memory()), base_(std::uint32_t{segment} * 16), got_(DosRead(pc, handle, pc::FarPtr{segment, 0}, bytes)) {
    if (got_ > bytes) got_ = 0;  // an error code, not a count
  }
  std::uint32_t Byte(std::uint32_t offset) const { return offset < got_ ? memory_.Read8(base_ + offset) : 0u; }
  // A 16-bit value sent as four MIDI bytes: each of its two bytes as its low
  // seven bits followed by its top bit.
  std::uint16_t SplitWord(std::uint32_t offset) const {
    return static_cast<std::uint16_t>(Byte(offset) + Byte(offset + 1) * 128u + Byte(offset + 2) * 256u +
                                      Byte(offset + 3) * 32768u);
  }

 private:
  pc::Memory& memory_;
  std::uint32_t base_;
  std::uint16_t got_;
};

}  // namespace

std::optional<std::uint16_t> KeyRate(std::uint8_t key) {
  if (key < kLowestKey || key >= kLowestKey + static_cast<int>(kKeyRateTable.size())) return std::nullopt;
  return kKeyRateTable[static_cast<std::size_t>(key - kLowestKey)];
}

int SysExScaleShift(int up, int down) {
  int power = 1;
  int log2 = 0;
  while (power <= up || power < down) {
    power *= 2;
    ++log2;
  }
  return log2 - 7;
}

std::uint8_t SysExWordToByte(std::uint16_t word, int shift) {
  if (shift > 0) return static_cast<std::uint8_t>((word >> shift) - (kSilenceWord >> shift) + 128);
  return static_cast<std::uint8_t>(word - (kSilenceWord - 128));
}

void ReadSysExDump(pc::Pc& pc, std::uint16_t handle, SampleSlot& s, std::uint16_t segment) {
  pc::Memory& memory = pc.memory();
  const std::uint32_t base = std::uint32_t{segment} * 16;

  const ScratchMessage header(pc, handle, segment, kHeaderBytes);
  // A key the table does not cover keeps the loader's default rate.
  if (const auto rate = KeyRate(static_cast<std::uint8_t>(header.Byte(kKeyOffset)))) s.rate = *rate;
  if (header.Byte(kLoopModeOffset) == kLoopModeOn) {
    s.flags = kLoopOn;
    s.loop_begin = header.SplitWord(kLoopBeginOffset);
    s.loop_end = static_cast<std::uint16_t>(header.SplitWord(kLoopEndOffset) - 1);
  }

  // The point count, in the second message. A count of 32768 or more is
  // negative as a signed 16-bit number: such a dump loads as an empty sample.
  const ScratchMessage count_message(pc, handle, segment, kCountMessageBytes);
  const std::uint32_t count_field =
      (count_message.Byte(9) + count_message.Byte(10) * 128u + count_message.Byte(11) * 16384u) & 0xFFFF;
  const std::uint32_t points = count_field < kMaxWords ? count_field : 0;

  // The records: 60 words each, two bytes per word at segment:2i.
  std::array<std::uint8_t, kRecordBytes> record{};
  std::uint32_t words = 0;
  int smallest = 4096;
  int largest = 0;
  while (words < kMaxWords) {
    const std::uint16_t got = DosRead(pc, handle, std::span<std::uint8_t>(record));
    if (got == 0 || got > kRecordBytes || record[0] == kEndOfExclusive) break;
    // Only the words whose two bytes were read are taken from a short record.
    for (int k = 0; k < kWordsPerRecord && static_cast<std::size_t>(2 * k + 2) < got && words < kMaxWords; ++k) {
      const int word = record[static_cast<std::size_t>(2 * k + 1)] * 32 + (record[static_cast<std::size_t>(2 * k + 2)] >> 2);
      memory.Write16(base + 2 * words, static_cast<std::uint16_t>(word));
      if (words < points) {
        smallest = std::min(smallest, word);
        largest = std::max(largest, word);
      }
      ++words;
    }
  }

  // Only the points the dump really holds are kept: a dump cut short gives a
  // shorter sample instead of bytes that no record carried.
  const std::uint32_t length = std::min(points, words);
  const int shift = SysExScaleShift(largest - kSilenceWord, kSilenceWord - smallest);
  // Front to back: byte i overwrites half of word i/2, which was read before.
  for (std::uint32_t i = 0; i < length; ++i) {
    memory.Write8(base + i, SysExWordToByte(memory.Read16(base + 2 * i), shift));
  }
  s.length = static_cast<std::int32_t>(length);
}

}  // namespace tov
