#pragma once
// Writing a slot's sample to a file: the bytes of the file in the layout its
// name asks for, and the safe write that puts them on the disk.
//
// Layouts, chosen by the name's extension without regard to case:
//   ".WAV"      RIFF WAVE, PCM format 1, mono, 8-bit unsigned, the slot's rate;
//               a signed slot's bytes are written XOR 80h. With the loop on
//               (and loopEnd > loopBegin) a `smpl` chunk holds one forward
//               loop from loopBegin to loopEnd - 1 (its last frame).
//   any other   QMV: "QMV", rate, flags (LoopOn, Signed), with the loop on the
//               loop words, then the bytes as they are. It loads back to the
//               identical slot: bytes, rate, flags and loop points.
//
// The file is replaced safely (pc/replace_file.hpp): a new file beside the
// target, flushed, renamed over it, an old file's permission bits kept, a
// symbolic link followed. A file without write permission is refused, never
// replaced behind the user's back. On any failure the old file is untouched,
// no temporary file is left, and the result carries a message for the
// editor's message box. The slot and its data never change.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model.hpp"

namespace pc {
class Pc;
}

namespace tov {

enum class SampleFileLayout : std::uint8_t { Qmv, Wav };

// What a file keeps of a slot besides its bytes.
struct SampleSound {
  std::uint16_t rate_hz = 0;
  std::uint16_t flags = 0;  // kLoopOn, kSigned
  std::uint16_t loop_begin = 0;
  std::uint16_t loop_end = 1;
};

struct SaveResult {
  bool ok = false;
  std::string message;  // why it failed, for the message box; empty on success
};

// WAV for a name ending in ".WAV" (any case), QMV for every other name.
SampleFileLayout LayoutForName(std::string_view name);

std::vector<std::uint8_t> QmvFileBytes(std::span<const std::uint8_t> data, const SampleSound& sound);
std::vector<std::uint8_t> WavFileBytes(std::span<const std::uint8_t> data, const SampleSound& sound);

// The name to save under: a name with none of "\", "/", ":" gets the default
// directory (which ends in "\" when it is not empty) put in front of it.
std::string SaveFileName(std::string_view answer, std::string_view default_directory);

// True when the name (found as every DOS name is: case-insensitive match of
// an existing file, drive prefixes) is taken by a file, readable or not: the
// Save command asks before it overwrites one.
bool SaveTargetExists(std::string_view dos_name);

// Writes `data` with `sound` to the file `dos_name` in the layout of its name.
SaveResult SaveSlotFile(std::string_view dos_name, std::span<const std::uint8_t> data, const SampleSound& sound);
// The same for a slot in PC memory: `length` bytes from its first byte, across
// 64 KB boundaries.
SaveResult SaveSlotFile(pc::Pc& pc, std::string_view dos_name, const SampleSlots& slots, int slot);

}  // namespace tov
