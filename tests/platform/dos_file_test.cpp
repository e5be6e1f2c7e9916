/*
 * Checks the editor's DOS-style file calls against a real temporary host directory. It covers name
 * lookup that ignores case and accepts either separator, and drive letters mapped through
 * TOV_DRIVE_ environment variables. It also covers reads that land in the emulated machine's
 * memory, DOS error codes on failure, and creating over an existing file under that file's
 * existing spelling. Each test gets a fresh directory named after the process and the test,
 * holding Sub/drum.snd with eight bytes and an empty folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/platform/dos_file.hpp"
#include "pc/dos_names.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

namespace fs = std::filesystem;

class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name in the path keep parallel runs and separate tests from sharing a
    // directory.
    dir_ = fs::temp_directory_path() / ("tov_dos_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A leftover directory from an earlier run with the same name is removed first, so its files
    // cannot change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Sub");
    std::ofstream(dir_ / "Sub" / "drum.snd", std::ios::binary) << "ABCDEFGH";
    fs::create_directories(dir_ / "folder");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // dir_ is absolute, so Dos("\\SUB\\...") gives an absolute host path ending in a DOS-style tail.
  std::string Dos(const std::string& rest) const { return dir_.string() + rest; }

  fs::path dir_;
  testing_support::TestHost host_;
  pc::Pc pc_{host_};
};

TEST_F(DosFileTest, NamesMatchWithoutCaseAndWithEitherSeparator) {
  EXPECT_TRUE(tov::DosExists(pc_, Dos("\\SUB\\DRUM.SND")));
  EXPECT_TRUE(tov::DosExists(pc_, Dos("/sub/Drum.Snd")));
  EXPECT_FALSE(tov::DosExists(pc_, Dos("\\SUB\\DRUM.VOC")));
  EXPECT_FALSE(tov::DosExists(pc_, Dos("\\FOLDER")));  // a directory is not a file
}

TEST_F(DosFileTest, DrivePrefixMapsThroughEnvironmentOrIsDropped) {
  ::setenv("TOV_DRIVE_Q", dir_.c_str(), 1);
  EXPECT_TRUE(tov::DosExists(pc_, "Q:\\SUB\\DRUM.SND"));
  EXPECT_TRUE(tov::DosExists(pc_, "q:sub\\drum.snd"));
  ::unsetenv("TOV_DRIVE_Q");
  // With the variable gone, the C: prefix is dropped and the absolute temp path that follows is
  // used as is.
  EXPECT_TRUE(tov::DosExists(pc_, "C:" + Dos("\\SUB\\DRUM.SND")));  // drive dropped: absolute path stays
}

TEST_F(DosFileTest, ReadSeekSizeIntoPcMemory) {
  const std::uint16_t h = tov::DosOpen(pc_, Dos("\\SUB\\DRUM.SND"), tov::AccessMode::Read);
  // DOS handles 0 to 4 are the standard devices, so a file handle must be 5 or more.
  ASSERT_GE(h, 5);
  EXPECT_EQ(tov::DosFileSize(pc_, h), 8u);
  EXPECT_EQ(tov::DosSeek(pc_, h, 2, tov::SeekOrigin::Start), 2u);
  // From offset 2 only 6 of the 8 bytes remain, so the 100-byte request returns 6, and 'C' to 'H'
  // land from linear 20000h (segment 2000h, offset 0).
  EXPECT_EQ(tov::DosRead(pc_, h, pc::FarPtr{0x2000, 0}, 100), 6);
  EXPECT_EQ(pc_.memory().Read8(0x20000u), 'C');
  EXPECT_EQ(pc_.memory().Read8(0x20005u), 'H');
  // At end of file a read returns 0, not an error.
  EXPECT_EQ(tov::DosRead(pc_, h, pc::FarPtr{0x2000, 0}, 100), 0);
  tov::DosClose(pc_, h);
}

TEST_F(DosFileTest, OpenFailureAnswersTheDosErrorCode) {
  EXPECT_EQ(tov::DosOpen(pc_, Dos("\\NOPE.SND"), tov::AccessMode::Read), pc::Dos::kFileNotFound);
  // Creating in a missing directory answers FFFFh rather than a DOS error code.
  EXPECT_EQ(tov::DosCreate(pc_, Dos("\\NODIR\\X.SND")), 0xFFFF);
}

TEST_F(DosFileTest, CreateWriteKeepsExistingSpelling) {
  const std::uint16_t h = tov::DosCreate(pc_, Dos("\\SUB\\DRUM.SND"));
  ASSERT_NE(h, 0xFFFF);
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(tov::DosWrite(pc_, h, bytes), 3);
  tov::DosClose(pc_, h);
  EXPECT_EQ(fs::file_size(dir_ / "Sub" / "drum.snd"), 3u);
  // On a case-insensitive host both spellings name one file, so equivalent keeps this from failing
  // there.
  EXPECT_FALSE(fs::exists(dir_ / "Sub" / "DRUM.SND") && !fs::equivalent(dir_ / "Sub" / "DRUM.SND", dir_ / "Sub" / "drum.snd"));
}

}  // namespace
