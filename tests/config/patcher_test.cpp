/*
 * Tests tovcfg's record-marker search and whole-number parser against hand-made buffers and string
 * tables. The marker is put together at run time and copied into buffers of 'x' bytes at chosen
 * offsets, so each case controls exactly where a match can occur. Every table case reports its
 * input on failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/patcher.hpp"
#include "tests/config/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// Spelled in two halves so that no whole marker sits in this test's data.
const std::string kMarker = std::string("cFgR") + "eC>";

// The caller must keep at + 7 within size, because std::copy does no bounds check.
std::vector<std::uint8_t> FileWithMarkerAt(std::size_t size, std::size_t at) {
  std::vector<std::uint8_t> file(size, 'x');
  std::copy(kMarker.begin(), kMarker.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

TEST(FindRecordMarker, SearchesFrom20BeforeTheEndDownToIndex4) {
  constexpr std::size_t kSize = 200;
  struct Case {
    std::size_t at;
    std::optional<std::size_t> found;
  };
  // With size 200 the cases mark out the searched window: markers at 4, 100 and 180 are found,
  // while 181 and 193 (too near the end) and 3 and 0 (too near the start) are not.
  for (const Case& c : {Case{kSize - 20, kSize - 20}, Case{kSize - 19, std::nullopt}, Case{kSize - 7, std::nullopt},
                        Case{4, 4}, Case{3, std::nullopt}, Case{0, std::nullopt}, Case{100, 100}}) {
    EXPECT_EQ(tovcfg::FindRecordMarker(FileWithMarkerAt(kSize, c.at)), c.found) << "marker at " << c.at;
  }
}

TEST(FindRecordMarker, TakesTheLastOneAndIgnoresNearMisses) {
  std::vector<std::uint8_t> file = FileWithMarkerAt(300, 50);
  // A second full marker at 120 must win over the one at 50, and a copy that differs only in
  // letter case must not count.
  std::copy(kMarker.begin(), kMarker.end(), file.begin() + 120);
  const std::string near_miss = std::string("cFgRe") + "c>";  // case matters
  std::copy(near_miss.begin(), near_miss.end(), file.begin() + 200);
  EXPECT_EQ(tovcfg::FindRecordMarker(file), 120u);
  // In a 23-byte buffer, 20 before the end is index 3, already below index 4, so no position is
  // searched at all.
  EXPECT_EQ(tovcfg::FindRecordMarker(std::vector<std::uint8_t>(23, 'x')), std::nullopt);
}

TEST(ParseWholeNumber, WholeDecimalNumbersOfAWord) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // The expected results limit a value to -32768..65535, which covers both signed and unsigned
  // 16-bit words; blanks are allowed only in front, and leading zeros are accepted.
  for (const Case& c : {Case{"5", 5}, Case{"300", 300}, Case{"  528", 528}, Case{"+7", 7}, Case{"-1", -1},
                        Case{"65535", 65535}, Case{"-32768", -32768}, Case{"007", 7}, Case{"", std::nullopt},
                        Case{"   ", std::nullopt}, Case{"abc", std::nullopt}, Case{"5a", std::nullopt},
                        Case{"5 ", std::nullopt}, Case{"-", std::nullopt}, Case{"0x10", std::nullopt},
                        Case{"65536", std::nullopt}, Case{"-32769", std::nullopt},
                        Case{"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(tovcfg::ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
