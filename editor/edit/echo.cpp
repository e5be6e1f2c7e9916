#include "echo.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "editor/edit/byte_map.hpp"

namespace tov {
namespace {

constexpr std::uint8_t kSilence = 0x80;  // in the unsigned form
constexpr std::uint32_t kMaxVolume = 250;
// The single echo mixes this many bytes at a time: their echo halves are
// looked up into a small buffer first, then added to the dry halves.
constexpr std::size_t kMixBlockBytes = 4096;

// 16 bytes handled as one value, in the vector registers every x86-64
// processor has (and their like elsewhere).
typedef std::uint8_t ByteBlock __attribute__((vector_size(16)));
constexpr std::size_t kByteBlockBytes = sizeof(ByteBlock);

ByteBlock LoadBlock(const std::uint8_t* from) {
  ByteBlock block;
  std::memcpy(&block, from, sizeof block);
  return block;
}

void StoreBlock(std::uint8_t* to, const ByteBlock& block) { std::memcpy(to, &block, sizeof block); }

// out[j] = (echo_half[j] + u(out[j]) / 2) stored with the sign value.
void AddDryHalves(std::uint8_t* out, const std::uint8_t* echo_half, std::size_t count, std::uint8_t sign_value) {
  std::size_t j = 0;
  for (; j + kByteBlockBytes <= count; j += kByteBlockBytes) {
    const ByteBlock dry_half = (LoadBlock(out + j) ^ sign_value) >> 1;
    StoreBlock(out + j, (LoadBlock(echo_half + j) + dry_half) ^ sign_value);
  }
  for (; j < count; ++j) {
    const auto dry_half = static_cast<std::uint8_t>((out[j] ^ sign_value) >> 1);
    out[j] = static_cast<std::uint8_t>((echo_half[j] + dry_half) ^ sign_value);
  }
}

// u = u / 2 + 40h on every byte: half the dry signal, around silence.
void HalveAroundSilence(std::uint8_t* bytes, std::size_t count, std::uint8_t sign_value) {
  std::size_t i = 0;
  for (; i + kByteBlockBytes <= count; i += kByteBlockBytes) {
    StoreBlock(bytes + i, (((LoadBlock(bytes + i) ^ sign_value) >> 1) + 0x40) ^ sign_value);
  }
  for (; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((((bytes[i] ^ sign_value) >> 1) + 0x40) ^ sign_value);
}

std::uint8_t SilenceByte(std::uint8_t sign_value) { return static_cast<std::uint8_t>(kSilence ^ sign_value); }

// b -> T[b XOR s] / 2: the echo half of a stored byte, in the unsigned form.
ByteMap HalfEchoMap(const VolumeTable& table, std::uint8_t sign_value) {
  ByteMap map{};
  for (std::size_t b = 0; b < map.size(); ++b) map[b] = static_cast<std::uint8_t>(table[b ^ sign_value] >> 1);
  return map;
}

// b -> T[b XOR s] XOR s: a stored byte scaled, stored again.
ByteMap ScaleMap(const VolumeTable& table, std::uint8_t sign_value) {
  ByteMap map{};
  for (std::size_t b = 0; b < map.size(); ++b) map[b] = static_cast<std::uint8_t>(table[b ^ sign_value] ^ sign_value);
  return map;
}

}  // namespace

EchoPath EchoPathFor(std::uint32_t delay_bytes, std::int32_t length_bytes) {
  return std::int64_t{delay_bytes} <= std::int64_t{length_bytes} ? EchoPath::SingleEcho : EchoPath::Repeats;
}

bool EchoDelaySuitsLowerSlot(EchoPath path, std::uint32_t delay_bytes, std::int32_t lower_length_bytes) {
  return EchoPathFor(delay_bytes, lower_length_bytes) == path;
}

std::uint64_t EchoMemoryNeedBytes(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count,
                                  bool both_windows) {
  const std::uint64_t per_slot =
      path == EchoPath::SingleEcho ? std::uint64_t{delay_bytes} : std::uint64_t{delay_bytes} * (repeat_count + 1ull);
  return both_windows ? 2 * per_slot : per_slot;
}

bool EchoFitsInFreeMemory(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count, bool both_windows,
                          std::uint32_t free_bytes) {
  return EchoMemoryNeedBytes(path, delay_bytes, repeat_count, both_windows) <= free_bytes;
}

std::uint32_t EchoGrowthBytes(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count) {
  return path == EchoPath::SingleEcho ? delay_bytes : delay_bytes * repeat_count;
}

bool EchoRepeatVolumesValid(std::uint32_t first_volume, std::uint32_t volume_step, std::uint32_t repeat_count) {
  return std::uint64_t{first_volume} >= std::uint64_t{volume_step} * repeat_count;
}

std::uint8_t EchoRepeatVolume(std::uint32_t first_volume, std::uint32_t volume_step, std::uint32_t repeat) {
  const std::uint64_t drop = std::uint64_t{volume_step} * (repeat - 1);
  return static_cast<std::uint8_t>(drop >= first_volume ? 0 : first_volume - drop);
}

bool MixSingleEcho(std::span<std::uint8_t> grown, std::uint32_t delay_bytes, const VolumeTable& table,
                   std::uint8_t sign_value) {
  const std::size_t delay = delay_bytes;
  if (delay == 0 || delay > grown.size()) return false;
  const std::size_t old_length = grown.size() - delay;
  std::fill(grown.begin() + static_cast<std::ptrdiff_t>(old_length), grown.end(), SilenceByte(sign_value));

  // From the top down, a block at a time: every echo byte of a block is read
  // (D bytes below it) before the block is written, and everything written
  // so far lies above the block, so the echo always comes from the bytes as
  // they were.
  const ByteMap half_echo = HalfEchoMap(table, sign_value);
  std::array<std::uint8_t, kMixBlockBytes> echo_half{};
  std::size_t top = grown.size();
  while (top > delay) {
    const std::size_t bottom = std::max(delay, top - std::min(top, kMixBlockBytes));
    const std::size_t count = top - bottom;
    MapBytesInto(grown.subspan(bottom - delay, count), echo_half, half_echo);
    AddDryHalves(grown.data() + bottom, echo_half.data(), count, sign_value);
    top = bottom;
  }
  // The first D bytes have no echo yet: half the dry signal around silence.
  HalveAroundSilence(grown.data(), delay, sign_value);
  return true;
}

bool AppendEchoRepeats(std::span<std::uint8_t> grown, std::uint32_t old_length_bytes, std::uint32_t delay_bytes,
                       std::uint32_t repeat_count, std::uint32_t first_volume, std::uint32_t volume_step,
                       std::uint8_t sign_value) {
  if (delay_bytes <= old_length_bytes || repeat_count == 0 || first_volume == 0 || first_volume > kMaxVolume ||
      !EchoRepeatVolumesValid(first_volume, volume_step, repeat_count)) {
    return false;
  }
  const std::uint64_t grown_length = old_length_bytes + std::uint64_t{delay_bytes} * repeat_count;
  if (grown.size() != grown_length) return false;

  const std::span<const std::uint8_t> original = grown.first(old_length_bytes);
  std::fill(grown.begin() + old_length_bytes, grown.end(), SilenceByte(sign_value));
  for (std::uint32_t k = 1; k <= repeat_count; ++k) {
    const VolumeTable table = VolumeTableFor(EchoRepeatVolume(first_volume, volume_step, k));
    MapBytesInto(original, grown.subspan(std::size_t{k} * delay_bytes, old_length_bytes), ScaleMap(table, sign_value));
  }
  return true;
}

}  // namespace tov
