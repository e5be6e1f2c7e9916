#pragma once
// The Internal ProgID of a file: two 16-bit running sums over its bytes,
// read in blocks of 4000 through one reading buffer.
//
// The seed is (size + packed time stamp) as a signed 32-bit sum, modulo 65535
// with the remainder carrying the dividend's sign, low 16 bits. The buffer
// starts cleared. Each pass reads the file block by block into the start of
// the buffer and adds all 4000 buffer bytes after every read, the final empty
// read included; bytes beyond a short read still hold an earlier block. The
// sum after the first pass is the first value; a second pass, continuing the
// sum with the buffer as the first pass left it, gives the second.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace vantov {

inline constexpr std::size_t kProgIdBlockBytes = 4000;

struct ProgId {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

std::uint16_t ProgIdSeed(std::uint32_t size_bytes, std::uint32_t packed_time_stamp);

// Reads up to `buffer.size()` bytes of the file from its current position
// into `buffer`, returning how many it read (0 at the end).
using BlockReader = std::function<std::size_t(std::span<std::uint8_t> buffer)>;
// Starts reading the file from its beginning again.
using Rewinder = std::function<void()>;

ProgId ComputeProgId(std::uint32_t size_bytes, std::uint32_t packed_time_stamp, const BlockReader& read,
                     const Rewinder& rewind);

// The same over bytes in memory.
ProgId ComputeProgId(std::span<const std::uint8_t> file, std::uint32_t packed_time_stamp);

}  // namespace vantov
