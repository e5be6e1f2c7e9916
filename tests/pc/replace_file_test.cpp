/*
 * Tests pc::ReplaceFileContents against a fresh directory per test that holds one file, "prog",
 * with old contents and mode 0750. Each test checks the returned error and message, the resulting
 * bytes and mode, and the number of directory entries, so any leftover temporary file fails the
 * test. Cases that need restricted rights or limits run in testing_support::InRestrictedChild,
 * which passes back a string result.
 */
#include "pc/replace_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/restricted_child.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests from sharing a directory,
    // and remove_all clears what a crashed earlier run left behind.
    dir_ = fs::temp_directory_path() / ("tov_replace_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "prog", std::ios::binary) << "old contents";
    fs::permissions(dir_ / "prog", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }
  void TearDown() override {
    // A test may change the directory's mode, so owner_all is restored first to let remove_all
    // delete its entries.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  // Counts only the direct entries of dir_, so 1 means only prog is there.
  std::size_t EntriesInDirectory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  std::string Old() const { return ReadFileBytes((dir_ / "prog").string()); }

  fs::path dir_;
  // The bytes include NULs, so expectations build std::string with an explicit length of 6 rather
  // than stopping at the first zero.
  const std::vector<std::uint8_t> new_contents_{'n', 'e', 'w', 0, 1, 2};
};

TEST_F(ReplaceFileTest, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile) {
  EXPECT_TRUE(pc::ReplaceFileContents(dir_ / "prog", new_contents_).ok());
  EXPECT_EQ(ReadFileBytes((dir_ / "prog").string()), std::string("new\0\1\2", 6));
  EXPECT_EQ(fs::status(dir_ / "prog").permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // A single entry shows that no temporary file was left beside prog.
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ReplaceFileTest, FollowsASymbolicLinkAndKeepsIt) {
  fs::create_symlink(dir_ / "prog", dir_ / "link");
  EXPECT_TRUE(pc::ReplaceFileContents(dir_ / "link", new_contents_).ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(ReadFileBytes((dir_ / "prog").string()), std::string("new\0\1\2", 6));
  // Two entries, the link and prog, show that the target was rewritten instead of the link being
  // replaced by a regular file.
  EXPECT_EQ(EntriesInDirectory(), 2u);
}

TEST_F(ReplaceFileTest, AMissingFileIsReportedAndNothingIsCreated) {
  const pc::ReplaceResult r = pc::ReplaceFileContents(dir_ / "absent", new_contents_);
  EXPECT_NE(r.message.find("No such file"), std::string::npos) << r.message;
  EXPECT_EQ(r.error, ENOENT);
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ReplaceFileTest, CreatesAMissingFileWhenAskedWithTheUmaskMode) {
  // A umask of 022 makes the expected mode of the created file 0644; it is restored before any
  // assertion can end the test early.
  const mode_t mask = ::umask(022);
  const pc::ReplaceResult r =
      pc::ReplaceFileContents(dir_ / "new.wav", new_contents_, {pc::MissingFile::Create, pc::ReadOnlyFile::Refuse});
  ::umask(mask);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(ReadFileBytes((dir_ / "new.wav").string()), std::string("new\0\1\2", 6));
  EXPECT_EQ(fs::status(dir_ / "new.wav").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(EntriesInDirectory(), 2u);
  // Its directory must exist.
  const pc::ReplaceResult lost =
      pc::ReplaceFileContents(dir_ / "nodir" / "x", new_contents_, {pc::MissingFile::Create, pc::ReadOnlyFile::Refuse});
  // The call fails on the missing parent instead of creating it, and the entry count stays at 2.
  EXPECT_EQ(lost.error, ENOENT);
  EXPECT_EQ(EntriesInDirectory(), 2u);
}

TEST_F(ReplaceFileTest, AReadOnlyFileIsRefusedWhenAskedAndReplacedOtherwise) {
  fs::permissions(dir_ / "prog", fs::perms::owner_read | fs::perms::group_read);
  const pc::ReplaceResult r = pc::ReplaceFileContents(dir_ / "prog", new_contents_, {pc::MissingFile::Create, pc::ReadOnlyFile::Refuse});
  EXPECT_EQ(r.error, EACCES);
  EXPECT_EQ(r.message, "the file is write-protected: Permission denied");
  EXPECT_EQ(Old(), "old contents");
  EXPECT_EQ(EntriesInDirectory(), 1u);
  // The patcher's way: the directory decides, the mode is kept.
  EXPECT_TRUE(pc::ReplaceFileContents(dir_ / "prog", new_contents_).ok());
  EXPECT_EQ(fs::status(dir_ / "prog").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(ReplaceFileTest, AReadOnlyDirectoryLeavesTheOldFile) {
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  // The file is writable by anyone and the directory is 0755, so any refusal must come from the
  // directory.
  fs::permissions(dir_ / "prog", fs::perms::all);  // anyone may write the file itself
  const auto answer = testing_support::InRestrictedChild({true, std::nullopt}, [&] {
    return std::to_string(pc::ReplaceFileContents(dir_ / "prog", new_contents_, {pc::MissingFile::Create, pc::ReadOnlyFile::Refuse}).error);
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, std::to_string(EACCES));
  EXPECT_EQ(Old(), "old contents");
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(ReplaceFileTest, AFullDiskLeavesTheOldFile) {
  const std::vector<std::uint8_t> big(64 * 1024, 0x55);
  // A 64 KiB write fails in the child with "File too large"; the old contents must survive and no
  // temporary file may remain.
  const auto answer = testing_support::InRestrictedChild({false, 4096}, [&] {
    return pc::ReplaceFileContents(dir_ / "prog", big).message;
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "cannot write the new file: File too large");
  EXPECT_EQ(Old(), "old contents");
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

}  // namespace
