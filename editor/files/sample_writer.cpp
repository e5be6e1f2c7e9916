/*
 * Builds the whole byte image of a saved sample, QMV or WAV depending on the name's ending, and
 * hands it to a replace of the whole file. The PC-memory overload copies the slot's bytes out,
 * packs rate, flags and loop into a SampleSound and calls the span overload. That overload picks
 * the layout with LayoutForName, builds the bytes and, on failure, turns the ReplaceResult into
 * message text through SaveFailureText.
 */
#include "sample_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "pc/dos_names.hpp"
#include "pc/pc.hpp"
#include "pc/replace_file.hpp"

namespace tov {
namespace {

constexpr std::uint16_t kWavFormatPcm = 1;
constexpr std::uint32_t kNanosecondsPerSecond = 1'000'000'000;
// The MIDI note a sample plays at its own rate: middle C.
constexpr std::uint32_t kUnityNote = 60;

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutWord(out, static_cast<std::uint16_t>(v & 0xFFFF));
  PutWord(out, static_cast<std::uint16_t>(v >> 16));
}

// Byte by byte: g++ 12 at -O3 reports a false overflow for a range insert
// into a vector that is still empty.
void PutId(std::vector<std::uint8_t>& out, std::string_view id) {
  for (const char c : id) out.push_back(static_cast<std::uint8_t>(c));
}

// WAV writes its smpl chunk only when this holds; QMV keeps the loop words whenever the flag is
// set.
bool HasLoop(const SampleSound& sound) { return (sound.flags & kLoopOn) != 0 && sound.loop_end > sound.loop_begin; }

// The message box text for a failed save.
std::string SaveFailureText(const pc::ReplaceResult& r) {
  // Checked before the error code, so this refusal gets its own message whatever code came with
  // it.
  if (r.write_protected) return "Can't save: the file is write-protected.";
  switch (r.error) {
    case EACCES:
    case EPERM: return "Can't save: no permission to write there.";
    case ENOSPC: return "Can't save: the disk is full.";
    case EDQUOT: return "Can't save: disk quota exceeded.";
    case EFBIG: return "Can't save: the file is too large.";
    case EROFS: return "Can't save: the disk is read-only.";
    case ENOENT:
    case ENOTDIR: return "Can't save: no such directory.";
    case EISDIR: return "Can't save: that name is a directory.";
    default: return "Can't save: " + r.reason + ".";
  }
}

}  // namespace

SampleFileLayout LayoutForName(std::string_view name) {
  constexpr std::string_view kWav = ".wav";
  // A name shorter than four characters cannot end in ".wav".
  if (name.size() < kWav.size()) return SampleFileLayout::Qmv;
  const std::string_view ending = name.substr(name.size() - kWav.size());
  const bool wav = std::equal(ending.begin(), ending.end(), kWav.begin(), [](char c, char lower) {
    // Only A-Z are lowered, so "TAKE.WaV" picks WAV.
    return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
  });
  return wav ? SampleFileLayout::Wav : SampleFileLayout::Qmv;
}

std::vector<std::uint8_t> QmvFileBytes(std::span<const std::uint8_t> data, const SampleSound& sound) {
  std::vector<std::uint8_t> out;
  // 11 bytes is the longest QMV header: the id, rate, flags and two loop words.
  out.reserve(data.size() + 11);
  PutId(out, "QMV");
  PutWord(out, sound.rate_hz);
  // Other flag bits are dropped, so the file carries only the bits the loader accepts.
  const auto flags = static_cast<std::uint16_t>(sound.flags & (kLoopOn | kSigned));
  PutWord(out, flags);
  if (flags & kLoopOn) {
    PutWord(out, sound.loop_begin);
    PutWord(out, sound.loop_end);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<std::uint8_t> WavFileBytes(std::span<const std::uint8_t> data, const SampleSound& sound) {
  const auto data_bytes = static_cast<std::uint32_t>(data.size());
  const std::uint32_t pad = data_bytes & 1;  // chunks are padded to an even length
  constexpr std::uint32_t kFmtBytes = 16;
  // The smpl chunk's 36 fixed bytes plus one 24-byte loop record.
  constexpr std::uint32_t kSmplBytes = 36 + 24;
  const std::uint32_t smpl_chunk = HasLoop(sound) ? 8 + kSmplBytes : 0;
  // Counts everything after the size field: 101 data bytes without a loop give 4 + 24 + 110 = 138,
  // a 146-byte file.
  const std::uint32_t riff_bytes = 4 + (8 + kFmtBytes) + (8 + data_bytes + pad) + smpl_chunk;

  std::vector<std::uint8_t> out;
  out.reserve(8 + riff_bytes);
  PutId(out, "RIFF");
  PutDword(out, riff_bytes);
  PutId(out, "WAVE");

  PutId(out, "fmt ");
  PutDword(out, kFmtBytes);
  PutWord(out, kWavFormatPcm);
  PutWord(out, 1);               // mono
  PutDword(out, sound.rate_hz);  // frames per second
  PutDword(out, sound.rate_hz);  // bytes per second
  PutWord(out, 1);               // bytes per frame
  PutWord(out, 8);               // bits per sample

  PutId(out, "data");
  PutDword(out, data_bytes);
  const std::uint8_t sign = (sound.flags & kSigned) ? 0x80 : 0x00;  // WAV's 8-bit data is unsigned
  std::transform(data.begin(), data.end(), std::back_inserter(out), [sign](std::uint8_t b) {
    return static_cast<std::uint8_t>(b ^ sign);
  });
  if (pad) out.push_back(0);

  if (HasLoop(sound)) {
    PutId(out, "smpl");
    PutDword(out, kSmplBytes);
    PutDword(out, 0);  // manufacturer
    PutDword(out, 0);  // product
    // A rate of 0 writes period 0 rather than dividing by zero; 11000 Hz gives 90909 ns.
    PutDword(out, sound.rate_hz == 0 ? 0 : kNanosecondsPerSecond / sound.rate_hz);  // sample period
    PutDword(out, kUnityNote);
    PutDword(out, 0);  // pitch fraction
    PutDword(out, 0);  // SMPTE format
    PutDword(out, 0);  // SMPTE offset
    PutDword(out, 1);  // loops
    PutDword(out, 0);  // sampler data bytes
    PutDword(out, 0);  // cue point
    PutDword(out, 0);  // forward loop
    PutDword(out, sound.loop_begin);
    // loop_end is exclusive in the slot but inclusive in WAV; HasLoop guarantees loop_end >
    // loop_begin, so this cannot wrap.
    PutDword(out, static_cast<std::uint32_t>(sound.loop_end) - 1);  // the last frame of the loop
    PutDword(out, 0);  // fraction
    PutDword(out, 0);  // play count: for ever
  }
  return out;
}

std::string SaveFileName(std::string_view answer, std::string_view default_directory) {
  // A name with a directory or drive is kept as typed; "X.QMV" with "C:\S\" becomes "C:\S\X.QMV".
  if (answer.find_first_of("\\/:") != std::string_view::npos) return std::string(answer);
  return std::string(default_directory) + std::string(answer);
}

bool SaveTargetExists(std::string_view dos_name) {
  std::error_code ec;
  const std::filesystem::path path = pc::ResolveDosName(dos_name);
  // The error_code overloads turn a name that cannot be checked into "not there" instead of an
  // exception; a directory of that name does not count.
  return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

SaveResult SaveSlotFile(std::string_view dos_name, std::span<const std::uint8_t> data, const SampleSound& sound) {
  const std::vector<std::uint8_t> bytes =
      LayoutForName(dos_name) == SampleFileLayout::Wav ? WavFileBytes(data, sound) : QmvFileBytes(data, sound);
  // A missing target is created, and a read-only one is refused.
  const pc::ReplaceResult r = pc::ReplaceFileContents(pc::ResolveDosName(dos_name), bytes,
                                                      {pc::MissingFile::Create, pc::ReadOnlyFile::Refuse});
  if (!r.ok()) return {false, SaveFailureText(r)};
  return {true, {}};
}

SaveResult SaveSlotFile(pc::Pc& pc, std::string_view dos_name, const SampleSlot& s) {
  // A negative length saves as an empty sample; reading byte by byte at linear addresses lets the
  // copy cross segment boundaries.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::int32_t>(s.length, 0)));
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = pc.memory().Read8(s.DataStart() + static_cast<std::uint32_t>(i));
  return SaveSlotFile(dos_name, data, {s.rate, s.flags, s.loop_begin, s.loop_end});
}

}  // namespace tov
