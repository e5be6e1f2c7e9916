#include "wav_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string_view>
#include <vector>

#include "editor/platform/dos_file.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The extensible format's sub-format GUID: its first two bytes hold the
// format code, the other fourteen are always these.
constexpr std::array<std::uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::uint32_t kRiffHeaderBytes = 12;
constexpr std::uint32_t kChunkHeaderBytes = 8;
constexpr std::size_t kFmtBytes = 16;
constexpr std::size_t kFmtExtensibleBytes = 40;
// `smpl`: 36 bytes of fields (loop count at 28), then 24 bytes per loop
// (first frame at 8, last frame at 12).
constexpr std::size_t kSmplFieldsBytes = 36;
constexpr std::size_t kSmplLoopBytes = 24;
constexpr std::uint32_t kHighestRateHz = 65535;
// The loop points are 16-bit offsets: loopEnd (last frame + 1) must fit.
constexpr std::uint32_t kLoopReach = 0xFFFF;
// Frames are read in pieces of about this size into the program's own buffer.
constexpr std::size_t kPieceBytes = 16384;

std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Dword(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

bool IdIs(std::span<const std::uint8_t> b, std::size_t at, std::string_view id) {
  return std::equal(id.begin(), id.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t byte) { return static_cast<std::uint8_t>(c) == byte; });
}

// Reads `bytes.size()` bytes at `offset`; false when the file holds fewer.
bool ReadAt(pc::Pc& pc, std::uint16_t handle, std::uint32_t offset, std::span<std::uint8_t> bytes) {
  DosSeek(pc, handle, static_cast<std::int32_t>(offset), SeekOrigin::Start);
  return DosRead(pc, handle, bytes) == bytes.size();
}

// The sample kind of a format code and sample width, if the loader converts it.
std::optional<WavSampleKind> KindOf(std::uint16_t format, std::uint16_t bits) {
  if (format == kFormatPcm && bits == 8) return WavSampleKind::UnsignedInt;
  if (format == kFormatPcm && (bits == 16 || bits == 24 || bits == 32)) return WavSampleKind::SignedInt;
  if (format == kFormatFloat && bits == 32) return WavSampleKind::Float;
  return std::nullopt;
}

// Takes the `fmt ` chunk's fields into `layout`; false for a format the
// loader does not convert.
bool TakeFormat(std::span<const std::uint8_t> fmt, WavLayout& layout) {
  std::uint16_t format = Word(fmt, 0);
  const std::uint16_t bits = Word(fmt, 14);
  if (format == kFormatExtensible) {
    if (fmt.size() < kFmtExtensibleBytes) return false;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), fmt.begin() + 26)) return false;
    format = Word(fmt, 24);
  }
  const auto kind = KindOf(format, bits);
  if (!kind) return false;
  layout.kind = *kind;
  layout.channels = Word(fmt, 2);
  layout.rate_hz = Dword(fmt, 4);
  layout.frame_bytes = Word(fmt, 12);
  layout.bytes_per_sample = static_cast<std::uint16_t>(bits / 8);
  return layout.channels != 0 && layout.rate_hz != 0 &&
         layout.frame_bytes >= std::uint32_t{layout.channels} * layout.bytes_per_sample;
}

// Takes the first loop of a `smpl` chunk of `size` bytes at `offset`.
void TakeLoop(pc::Pc& pc, std::uint16_t handle, std::uint32_t offset, std::uint32_t size, WavLayout& layout) {
  std::array<std::uint8_t, kSmplFieldsBytes + kSmplLoopBytes> smpl{};
  if (size < smpl.size() || !ReadAt(pc, handle, offset, smpl)) return;
  if (Dword(smpl, 28) == 0) return;
  layout.loop_first_frame = Dword(smpl, kSmplFieldsBytes + 8);
  layout.loop_last_frame = Dword(smpl, kSmplFieldsBytes + 12);
}

// Rounds value / divisor half up (towards +infinity at exactly one half).
std::int64_t RoundedQuotient(std::int64_t value, std::int64_t divisor) {
  const std::int64_t twice = 2 * value + divisor;
  const std::int64_t d = 2 * divisor;
  return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

std::int64_t SignedSample(std::span<const std::uint8_t> b, std::size_t at, std::uint16_t bytes) {
  std::uint32_t raw = 0;
  for (std::uint16_t i = 0; i < bytes; ++i) raw |= std::uint32_t{b[at + i]} << (8 * i);
  const unsigned unused_bits = 32u - 8u * bytes;
  return static_cast<std::int32_t>(raw << unused_bits) >> unused_bits;
}

std::uint8_t ClippedSigned(std::int64_t v) {
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp<std::int64_t>(v, -128, 127)));
}

}  // namespace

bool HasWavSignature(std::span<const std::uint8_t> first_bytes) {
  return first_bytes.size() >= kRiffHeaderBytes && IdIs(first_bytes, 0, "RIFF") && IdIs(first_bytes, 8, "WAVE");
}

std::optional<WavLayout> ReadWavLayout(pc::Pc& pc, std::uint16_t handle, std::uint32_t file_size) {
  WavLayout layout;
  bool have_format = false;
  bool have_data = false;
  std::uint32_t data_bytes = 0;
  std::uint64_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= file_size) {
    std::array<std::uint8_t, kChunkHeaderBytes> header{};
    if (!ReadAt(pc, handle, static_cast<std::uint32_t>(at), header)) return std::nullopt;
    const std::uint32_t size = Dword(header, 4);
    const std::uint64_t body = at + kChunkHeaderBytes;
    if (body + size > file_size) return std::nullopt;  // runs past the end of the file
    const auto body_offset = static_cast<std::uint32_t>(body);
    if (IdIs(header, 0, "fmt ") && !have_format) {
      if (size < kFmtBytes) return std::nullopt;
      std::array<std::uint8_t, kFmtExtensibleBytes> fmt{};
      const std::span<std::uint8_t> taken = std::span(fmt).first(std::min<std::size_t>(size, fmt.size()));
      if (!ReadAt(pc, handle, body_offset, taken) || !TakeFormat(taken, layout)) return std::nullopt;
      have_format = true;
    } else if (IdIs(header, 0, "data") && !have_data) {
      layout.data_offset = body_offset;
      data_bytes = size;
      have_data = true;
    } else if (IdIs(header, 0, "smpl") && !layout.loop_first_frame) {
      TakeLoop(pc, handle, body_offset, size, layout);
    }
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!have_format || !have_data) return std::nullopt;
  layout.frame_count = data_bytes / layout.frame_bytes;
  return layout;
}

std::uint8_t WavFrameToByte(const WavLayout& layout, std::span<const std::uint8_t> frame) {
  const std::int64_t n = layout.channels;
  switch (layout.kind) {
    case WavSampleKind::UnsignedInt: {
      std::int64_t sum = 0;
      for (std::int64_t c = 0; c < n; ++c) sum += frame[static_cast<std::size_t>(c)];
      return static_cast<std::uint8_t>(RoundedQuotient(sum, n));
    }
    case WavSampleKind::SignedInt: {
      std::int64_t sum = 0;
      for (std::int64_t c = 0; c < n; ++c) {
        sum += SignedSample(frame, static_cast<std::size_t>(c) * layout.bytes_per_sample, layout.bytes_per_sample);
      }
      // Dropping the low bits of each sample and dividing by the channel
      // count is one division.
      return ClippedSigned(RoundedQuotient(sum, n << (8 * (layout.bytes_per_sample - 1))));
    }
    case WavSampleKind::Float: {
      double sum = 0;
      for (std::int64_t c = 0; c < n; ++c) {
        sum += static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(Dword(frame, static_cast<std::size_t>(c) * 4))));
      }
      const double scaled = std::floor(sum / static_cast<double>(n) * 128.0 + 0.5);
      if (std::isnan(scaled)) return 0;
      return ClippedSigned(static_cast<std::int64_t>(std::clamp(scaled, -129.0, 128.0)));
    }
  }
  return 0;
}

std::uint32_t WavFrameStep(std::uint32_t rate_hz) {
  // Rounded up in 64 bits: a header's rate can be near 2^32, where the sum
  // would wrap to a step of 0.
  if (rate_hz <= kHighestRateHz) return 1;
  return static_cast<std::uint32_t>((std::uint64_t{rate_hz} + kHighestRateHz - 1) / kHighestRateHz);
}

bool ReadWavFile(pc::Pc& pc, std::uint16_t handle, std::uint32_t file_size, SampleSlot& s,
                 std::uint16_t segment) {
  const std::optional<WavLayout> layout = ReadWavLayout(pc, handle, file_size);
  if (!layout) return false;
  const std::uint32_t step = WavFrameStep(layout->rate_hz);

  // Whole frames per piece; one frame at least, however wide.
  const std::uint32_t frames_per_piece = std::max<std::uint32_t>(1, kPieceBytes / layout->frame_bytes);
  std::vector<std::uint8_t> piece(std::size_t{frames_per_piece} * layout->frame_bytes);
  DosSeek(pc, handle, static_cast<std::int32_t>(layout->data_offset), SeekOrigin::Start);
  std::uint32_t stored = 0;
  const std::uint32_t first = pc::LinearAddress(pc::FarPtr{segment, 0});
  for (std::uint32_t frame = 0; frame < layout->frame_count;) {
    const std::uint32_t frames = std::min(frames_per_piece, layout->frame_count - frame);
    const std::span<std::uint8_t> wanted = std::span(piece).first(std::size_t{frames} * layout->frame_bytes);
    const std::uint32_t got = DosRead(pc, handle, wanted) / layout->frame_bytes;
    for (std::uint32_t i = 0; i < got; ++i) {
      if ((frame + i) % step != 0) continue;
      const auto bytes = std::span<const std::uint8_t>(piece).subspan(std::size_t{i} * layout->frame_bytes, layout->frame_bytes);
      pc.memory().Write8(first + stored, WavFrameToByte(*layout, bytes));
      ++stored;
    }
    if (got < frames) break;  // the file ended early: keep what was read
    frame += frames;
  }

  s.length = static_cast<std::int32_t>(stored);
  s.rate = static_cast<std::uint16_t>(layout->rate_hz / step);
  s.flags = layout->kind == WavSampleKind::UnsignedInt ? 0 : kSigned;
  if (layout->loop_first_frame && layout->loop_last_frame) {
    const std::uint32_t loop_begin = *layout->loop_first_frame / step;
    const std::uint32_t loop_end = *layout->loop_last_frame / step + 1;
    if (*layout->loop_first_frame <= *layout->loop_last_frame && *layout->loop_last_frame < layout->frame_count &&
        loop_end <= kLoopReach) {
      s.flags |= kLoopOn;
      s.loop_begin = static_cast<std::uint16_t>(loop_begin);
      s.loop_end = static_cast<std::uint16_t>(loop_end);
    }
  }
  return true;
}

}  // namespace tov
