/*
 * Computes the two-part ProgID from a file's size, packed time stamp and contents, either through
 * caller-supplied read and rewind callbacks or over bytes already in memory, which the second
 * overload wraps in such callbacks.
 */
#include "program_id.hpp"

#include <algorithm>
#include <numeric>
#include <vector>

namespace vantov {

std::uint16_t ProgIdSeed(std::uint32_t size_bytes, std::uint32_t packed_time_stamp) {
  // Unsigned addition wraps and the cast reads the bits as signed, so a sum of 2^31 or more turns
  // negative. A sum of 70000 gives 4465; -1 stays -1 and becomes 0xFFFF.
  const auto sum = static_cast<std::int32_t>(size_bytes + packed_time_stamp);
  return static_cast<std::uint16_t>(sum % 65535);
}

ProgId ComputeProgId(std::uint32_t size_bytes, std::uint32_t packed_time_stamp, const BlockReader& read,
                     const Rewinder& rewind) {
  std::vector<std::uint8_t> buffer(kProgIdBlockBytes, 0);
  std::uint16_t sum = ProgIdSeed(size_bytes, packed_time_stamp);
  auto pass = [&] {
    for (;;) {
      const std::size_t read_bytes = read(buffer);
      // Accumulates in 32 bits, which easily holds 4000 bytes of at most 255, and keeps the low
      // 16.
      sum = static_cast<std::uint16_t>(std::accumulate(buffer.begin(), buffer.end(), std::uint32_t{sum}));
      if (read_bytes == 0) break;
    }
  };
  ProgId id;
  pass();
  id.first = sum;
  rewind();
  pass();
  id.second = sum;
  return id;
}

ProgId ComputeProgId(std::span<const std::uint8_t> file, std::uint32_t packed_time_stamp) {
  std::size_t position = 0;
  // With a 9000-byte file each pass reads 4000, 4000, 1000 and 0 bytes, so the sum takes four
  // buffer additions per pass.
  auto read = [&](std::span<std::uint8_t> buffer) {
    const std::size_t count = std::min(buffer.size(), file.size() - position);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(position), count, buffer.begin());
    position += count;
    return count;
  };
  return ComputeProgId(static_cast<std::uint32_t>(file.size()), packed_time_stamp, read, [&] { position = 0; });
}

}  // namespace vantov
