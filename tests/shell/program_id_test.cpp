// The Internal ProgID: seed from size and time stamp, then two passes over
// the file in 4000-byte reads.
#include "shell/program_id.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace vantov {
namespace {

// 5 June 1991, 10:06:00.
constexpr std::uint32_t kStamp = (0x16C5u << 16) | 0x50C0u;

TEST(ShellProgId, EmptyFileShowsItsSeedTwice) {
  EXPECT_EQ(ProgIdSeed(0, kStamp), 0x6785);
  const ProgId id = ComputeProgId(std::span<const std::uint8_t>(), kStamp);
  EXPECT_EQ(id.first, 0x6785);
  EXPECT_EQ(id.second, 0x6785);
}

TEST(ShellProgId, TenBytesAddTwiceTheirSumPerPassOnTopOfTheSizedSeed) {
  // Bytes adding up to 1000. The size is part of the seed (6785h + 10 =
  // 678Fh); each pass sums the read block and then the final empty read,
  // which still finds the same 10 bytes in the buffer.
  std::vector<std::uint8_t> file = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  const ProgId id = ComputeProgId(file, kStamp);
  EXPECT_EQ(id.first, 0x6F5F);   // 678Fh + 2000
  EXPECT_EQ(id.second, 0x772F);  // 678Fh + 4000
}

TEST(ShellProgId, FullBlocksAndRemaindersFollowTheClosedForm) {
  // For S = 4000k + r: one pass adds the k full blocks, then with r = 0 block
  // k once more, with r > 0 twice the r remaining bytes plus twice bytes
  // r..3999 of block k.
  for (const std::size_t size : {std::size_t{4000}, std::size_t{4001}, std::size_t{8000}, std::size_t{9999}}) {
    std::vector<std::uint8_t> file(size);
    for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    const std::size_t k = size / 4000;
    const std::size_t r = size % 4000;
    auto sum = [&](std::size_t from, std::size_t to) {
      return std::accumulate(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to), 0u);
    };
    std::uint32_t pass = sum(0, k * 4000);
    if (r == 0) {
      pass += sum((k - 1) * 4000, k * 4000);
    } else {
      pass += 2 * sum(k * 4000, size);
      if (k > 0) pass += 2 * sum((k - 1) * 4000 + r, k * 4000);
    }
    const std::uint16_t seed = ProgIdSeed(static_cast<std::uint32_t>(size), kStamp);
    const ProgId id = ComputeProgId(file, kStamp);
    EXPECT_EQ(id.first, static_cast<std::uint16_t>(seed + pass)) << size;
    EXPECT_EQ(id.second, static_cast<std::uint16_t>(seed + 2 * pass)) << size;
  }
}

TEST(ShellProgId, SeedKeepsTheSignOfANegativeSum) {
  // A date from 2044 on sets bit 31: the signed sum is negative, and so is
  // the remainder. -2 % 65535 = -2, whose low 16 bits are FFFEh.
  EXPECT_EQ(ProgIdSeed(0, 0xFFFFFFFEu), 0xFFFE);
  EXPECT_EQ(ProgIdSeed(65535, 0), 0);
}

}  // namespace
}  // namespace vantov
