// Reads of a file opened for reading are served from a read-ahead buffer;
// positions, seeks and reads must be exactly those of unbuffered reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

TEST(DosReadAhead, PositionsMatchUnbufferedReads) {
  testing_support::TempDir dir;
  std::string content;
  for (int i = 0; i < 100000; ++i) content.push_back(static_cast<char>(i * 13 + (i >> 8)));
  const std::string path = dir.Write("data.bin", content);
  testing_support::TestHost host;
  pc::Pc pc(host);
  pc::Dos& dos = pc.dos();
  const auto handle = static_cast<std::uint16_t>(dos.Open(path, 0x40).value);

  auto read = [&](std::size_t n) {
    std::vector<std::uint8_t> b(n);
    const pc::DosResult r = dos.Read(handle, std::span<std::uint8_t>(b));
    b.resize(r.value);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(read(10), content.substr(0, 10));
  EXPECT_EQ(dos.Seek(handle, 0, 1).value, 10u);  // where the program is, not the read-ahead
  EXPECT_EQ(read(5), content.substr(10, 5));
  EXPECT_EQ(dos.Seek(handle, -3, 1).value, 12u);
  EXPECT_EQ(read(40000), content.substr(12, 40000));  // beyond one read-ahead
  EXPECT_EQ(dos.Seek(handle, -100, 2).value, 99900u);
  EXPECT_EQ(read(300), content.substr(99900));  // short at the end
  EXPECT_EQ(read(10), "");
  EXPECT_EQ(dos.Seek(handle, 70000, 0).value, 70000u);
  // Into PC memory, straight and through the graphics window path alike.
  EXPECT_EQ(dos.Read(handle, pc::FarPtr{0x2000, 0}, 2048).value, 2048u);
  for (std::uint32_t i = 0; i < 2048; ++i) {
    ASSERT_EQ(pc.memory().Read8(0x20000 + i), static_cast<std::uint8_t>(content[70000 + i])) << i;
  }
  EXPECT_EQ(dos.Seek(handle, 0, 1).value, 72048u);
  dos.Close(handle);
}

}  // namespace
