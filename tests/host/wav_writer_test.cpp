#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "host/wav_file.hpp"
#include "tests/support/restricted_child.hpp"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// Blocks of every size class reach the file whole and in order: small ones
// gathered, one that fills the buffer exactly, one larger than the buffer.
TEST(WavWriter, BlocksOfAnySizeReachTheFileInOrder) {
  const auto path = std::filesystem::temp_directory_path() / ("wav_writer_" + std::to_string(::getpid()) + ".wav");
  std::vector<std::int16_t> all(100'000);
  std::iota(all.begin(), all.end(), std::int16_t{-20'000});
  const std::size_t sizes[] = {1, 44, 32'768, 7, 50'000, 44, 17'136};
  std::string error;
  auto writer = host::WavWriter::Create(path.string(), 44'100, error);
  ASSERT_TRUE(writer) << error;
  std::size_t at = 0;
  for (const std::size_t n : sizes) {
    ASSERT_TRUE(writer->Append(std::span<const std::int16_t>(all).subspan(at, n), error)) << error;
    at += n;
  }
  ASSERT_EQ(at, all.size());
  ASSERT_TRUE(writer->Finish(error)) << error;

  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 44 + 2 * all.size());
  EXPECT_EQ(Le32(bytes, 4), 36 + 2 * all.size());
  EXPECT_EQ(Le32(bytes, 40), 2 * all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto sample = static_cast<std::int16_t>(bytes[44 + 2 * i] | (bytes[44 + 2 * i + 1] << 8));
    ASSERT_EQ(sample, all[i]) << "sample " << i;
  }
}

// A disk that takes the header but refuses the samples (a file size limit
// of 10 KB, as a full disk looks to the writer): the refusal is reported by
// an Append or at the latest by Finish, never taken as success.
TEST(WavWriter, RefusedWritesAreReported) {
  const auto path = std::filesystem::temp_directory_path() / ("wav_full_" + std::to_string(::getpid()) + ".wav");
  const auto answer = testing_support::InRestrictedChild({.file_size_limit_bytes = 10'000}, [&] {
    std::string error;
    auto writer = host::WavWriter::Create(path.string(), 44'100, error);
    if (!writer) return "not created: " + error;
    const std::vector<std::int16_t> block(441, 7);  // 10 ms
    for (int i = 0; i < 100; ++i) {
      if (!writer->Append(block, error)) return "append refused: " + error;
    }
    return writer->Finish(error) ? std::string("finished") : "finish refused: " + error;
  });
  std::filesystem::remove(path);
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->find("refused: " + path.string()), std::string::npos) << *answer;
}

}  // namespace
