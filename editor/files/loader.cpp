#include "loader.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "editor/files/sysex_dump.hpp"
#include "editor/files/wav_reader.hpp"
#include "editor/platform/dos_file.hpp"
#include "editor/platform/text.hpp"
#include "pc/dos_names.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

constexpr std::size_t kLookAheadBytes = 200;
// Data is read in pieces of 2048 bytes, each at offset 0 of its own
// paragraph (128 paragraphs apart), so that no read crosses a 64 KB segment.
constexpr std::uint16_t kPieceBytes = 2048;
constexpr std::uint16_t kPieceParagraphs = kPieceBytes / 16;

constexpr std::uint16_t kIffRateHz = 9000;
constexpr std::uint16_t kZalikRateHz = 8281;
constexpr std::uint16_t kVoiceRateHz = 8000;
constexpr std::int32_t kZalikHeaderBytes = 32;
constexpr std::int32_t kVoiceHeaderBytes = 32;
constexpr std::int32_t kQmvHeaderBytes = 7;
constexpr std::int32_t kQmvLoopHeaderBytes = 11;
// "BODY" is searched at offsets 4..194 of the look-ahead.
constexpr std::size_t kFirstBodyOffset = 4;
constexpr std::size_t kLastBodyOffset = 194;
// QMV flag bits this version knows: loop on and signed.
constexpr std::uint16_t kQmvKnownFlags = kLoopOn | kSigned;

using LookAhead = std::array<std::uint8_t, kLookAheadBytes>;

bool StartsWith(const LookAhead& b, std::string_view signature) {
  return std::equal(signature.begin(), signature.end(), b.begin(),
                    [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; });
}

std::uint16_t WordAt(const LookAhead& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

// Offset of the first "BODY" at 4..194, or 0 when there is none.
std::size_t BodyOffset(const LookAhead& b) {
  static constexpr std::string_view kBody = "BODY";
  for (std::size_t p = kFirstBodyOffset; p <= kLastBodyOffset; ++p) {
    if (std::equal(kBody.begin(), kBody.end(), b.begin() + static_cast<std::ptrdiff_t>(p),
                   [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; })) {
      return p;
    }
  }
  return 0;
}

// Sample bytes behind a header; a file shorter than its header holds none.
std::int32_t LengthAfter(std::uint32_t size, std::int32_t header_bytes) {
  return size > static_cast<std::uint32_t>(header_bytes) ? static_cast<std::int32_t>(size - static_cast<std::uint32_t>(header_bytes)) : 0;
}

// Where the sample bytes begin in the file and whether they are scaled.
struct DataPlacement {
  std::uint32_t offset = 0;
  bool times_four = false;  // ZALIK: each byte multiplied by 4, modulo 256
};

// Sets the slot's fields for the layout of the look-ahead `b`; `size` is the
// file size.
DataPlacement DetectLayout(const LookAhead& b, std::uint32_t size, SampleSlot& s) {
  if (StartsWith(b, "FORM")) {
    const std::size_t body = BodyOffset(b);
    if (body == 0) return {0, false};  // no usable BODY: the whole file as raw data
    const auto header = static_cast<std::int32_t>(body + 8);
    s.length = LengthAfter(size, header);
    s.rate = kIffRateHz;
    s.flags = kSigned;
    return {static_cast<std::uint32_t>(header), false};
  }
  if (StartsWith(b, "ZALIK")) {
    s.length = LengthAfter(size, kZalikHeaderBytes);
    s.rate = kZalikRateHz;
    return {kZalikHeaderBytes, true};
  }
  if (StartsWith(b, "QMV")) {
    s.rate = WordAt(b, 3);
    s.flags = WordAt(b, 5);
    std::int32_t header = kQmvHeaderBytes;
    if (s.flags & kLoopOn) {
      s.loop_begin = WordAt(b, 7);
      s.loop_end = WordAt(b, 9);
      header = kQmvLoopHeaderBytes;
    }
    s.length = LengthAfter(size, header);
    return {static_cast<std::uint32_t>(header), false};
  }
  if (StartsWith(b, "Creative Voice File")) {
    s.length = LengthAfter(size, kVoiceHeaderBytes);
    s.rate = kVoiceRateHz;
    return {kVoiceHeaderBytes, false};
  }
  return {0, false};
}

// Reads the sample bytes in 2048-byte pieces straight to their place; ZALIK
// bytes are scaled by 4 right after each read.
void ReadSampleData(pc::Pc& pc, std::uint16_t handle, const SampleSlot& s, bool times_four) {
  const std::uint32_t pieces = (static_cast<std::uint32_t>(s.length) >> 11) + 1;
  for (std::uint32_t k = 0; k < pieces; ++k) {
    const pc::FarPtr piece{static_cast<std::uint16_t>(s.segment + kPieceParagraphs * k), 0};
    const std::uint16_t got = DosRead(pc, handle, piece, kPieceBytes);
    if (times_four) {
      const std::uint32_t start = pc::LinearAddress(piece);
      for (std::uint32_t i = 0; i < std::min<std::uint32_t>(got, kPieceBytes); ++i) {
        pc.memory().Write8(start + i, static_cast<std::uint8_t>(pc.memory().Read8(start + i) * 4));
      }
    }
  }
}

}  // namespace

std::string FileNameOf(std::string_view path) {
  // Both "\" and "/" separate directories on this system.
  const std::size_t directory_end = path.find_last_of("\\/");
  if (directory_end != std::string_view::npos) path.remove_prefix(directory_end + 1);
  const std::size_t drive_end = path.find_last_of(':');
  if (drive_end != std::string_view::npos) path.remove_prefix(drive_end + 1);
  return std::string(path);
}

std::string SlotNameOf(std::string_view path) {
  // A character code page 437 cannot spell shows as one placeholder.
  std::string name = UpCaseString(pc::ShownDosName(FileNameOf(path)));
  name.resize(12, ' ');
  return name;
}

LoadResult LoadSampleFile(pc::Pc& pc, const std::string& path, std::uint16_t segment, std::uint32_t memory_top,
                          SampleSlot& s) {
  const std::uint16_t handle = DosOpen(pc, path, AccessMode::Read);
  const std::uint32_t size = DosFileSize(pc, handle);
  DosSeek(pc, handle, 0, SeekOrigin::Start);

  s.name = SlotNameOf(path);
  s.file_name = FileNameOf(path);

  // The whole file must fit, before any header is taken off, with two
  // paragraphs to spare.
  if (std::uint32_t{segment} + (size >> 4) + 2 > (memory_top >> 4)) {
    DosClose(pc, handle);
    return LoadResult::OutOfMemory;
  }

  // Bytes beyond the end of a short file read as 0, so no signature matches
  // them and header words there are 0.
  LookAhead b{};
  DosRead(pc, handle, std::span<std::uint8_t>(b));

  s.rate = kDefaultRateHz;
  s.flags = 0;
  s.length = static_cast<std::int32_t>(size);
  s.segment = segment;
  s.loop_begin = 0;
  s.loop_end = 1;

  const DataPlacement placement = DetectLayout(b, size, s);
  // Unknown flag bits refuse the file only after the whole header was taken
  // into the slot, so the slot shows what the file said.
  if (StartsWith(b, "QMV") && (s.flags & ~kQmvKnownFlags) != 0) {
    DosClose(pc, handle);
    return LoadResult::UnknownFlags;
  }
  if (b[0] == 0xF0 && b[1] == 0x47) {
    DosSeek(pc, handle, 0, SeekOrigin::Start);
    ReadSysExDump(pc, handle, s, segment);
  } else if (HasWavSignature(b) && ReadWavFile(pc, handle, size, s, segment)) {
    // A WAV file converted to 8-bit mono; a damaged one falls through to raw.
  } else {
    DosSeek(pc, handle, static_cast<std::int32_t>(placement.offset), SeekOrigin::Start);
    ReadSampleData(pc, handle, s, placement.times_four);
  }
  DosClose(pc, handle);
  return LoadResult::Loaded;
}

}  // namespace tov
