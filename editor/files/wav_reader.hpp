#pragma once
// WAV files ("RIFF" ... "WAVE") read into one 8-bit mono sample slot.
//
// * 8-bit PCM keeps its bytes: unsigned data, flags 0.
// * 16-, 24- and 32-bit integer PCM, 32-bit float (format 3) and the
//   extensible format (FFFEh) with one of those as its sub-format are rounded
//   to 8 bits (half up), clipped to -128..127 and stored signed (flags 80h).
// * Two or more channels are averaged into one before rounding.
// * The rate comes from the header. Above 65535 Hz every k-th frame is kept,
//   k the smallest that brings the rate to 65535 Hz or below, and the rate
//   becomes rate / k.
// * The first loop of a `smpl` chunk (any loop type; the editor plays loops
//   forward) turns the loop on when it lies inside the sample and inside the
//   first 64 KB, the reach of the 16-bit loop points: loopBegin = first frame,
//   loopEnd = last frame + 1 (both divided by k when frames are dropped).
// * A damaged file (a chunk that runs past the end of the file, no `fmt ` or
//   no `data` chunk, a format or sample width not listed above) is not a WAV
//   file to the loader: it loads as raw data, as any unknown file does.
//
// The sample never takes more memory than the file itself, so the loader's
// memory test on the file size covers it.
#include <cstdint>
#include <optional>
#include <span>

#include "editor/core/model.hpp"

namespace pc {
class Pc;
}

namespace tov {

enum class WavSampleKind : std::uint8_t { UnsignedInt, SignedInt, Float };

// What the chunks of a WAV file say, as far as the loader uses it.
struct WavLayout {
  WavSampleKind kind = WavSampleKind::UnsignedInt;
  std::uint16_t channels = 1;
  std::uint16_t bytes_per_sample = 1;  // of one channel: 1..4
  std::uint16_t frame_bytes = 1;       // block align: all channels of one frame
  std::uint32_t rate_hz = 0;
  std::uint32_t data_offset = 0;       // file offset of the first frame
  std::uint32_t frame_count = 0;       // whole frames in the data chunk
  std::optional<std::uint32_t> loop_first_frame;
  std::optional<std::uint32_t> loop_last_frame;  // inclusive
};

// True when the file's first bytes are "RIFF", any four bytes, "WAVE".
bool HasWavSignature(std::span<const std::uint8_t> first_bytes);

// Walks the chunks of the open file of `file_size` bytes; nothing when the
// file is damaged or holds a format the loader does not convert.
std::optional<WavLayout> ReadWavLayout(pc::Pc& pc, std::uint16_t handle, std::uint32_t file_size);

// One frame (all channels) as the stored byte: unsigned for 8-bit data,
// signed otherwise.
std::uint8_t WavFrameToByte(const WavLayout& layout, std::span<const std::uint8_t> frame);

// Every k-th frame is kept: k = 1 for rates up to 65535 Hz.
std::uint32_t WavFrameStep(std::uint32_t rate_hz);

// Reads the WAV file on `handle` into `slot` at `segment`:0 and sets the
// slot's length, rate, flags and loop points. False (and nothing changed)
// when the file is damaged: the caller then loads it as raw data.
bool ReadWavFile(pc::Pc& pc, std::uint16_t handle, std::uint32_t file_size, SampleSlots& slots, int slot,
                 std::uint16_t segment);

}  // namespace tov
