// DOS directory search, attributes, time stamps and directories on a Linux
// directory: case, hidden entries, names DOS could not hold, errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "pc/dos_names.hpp"
#include "pc/pc.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/test_host.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TestHost;

// Makes a directory current for the test and goes back afterwards.
class InDirectory {
 public:
  // Saves the current directory before entering the new one so the destructor can return there;
  // copying is deleted so that return happens only once.
  explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  fs::path saved_;
};

void Touch(const fs::path& path, const std::string& bytes = "") { std::ofstream(path, std::ios::binary) << bytes; }

// Sets a file's modification time to a local calendar time.
void Stamp(const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  // Sets both access and modification times; a failing call ends only this helper through
  // ASSERT_EQ, not the test that called it.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each test runs in a fresh directory made current for it. Members are built in declaration order:
// the directory, then the change into it, then the host and machine.
class DosSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Besides names that fit DOS, these include shell characters, a long name, a leading dot, a
    // four-letter extension and another extension, each file holding five bytes.
    for (const char* name : {"drum.snd", "BELL.SND", "x;touch PWNED.snd", "$(touch PWNED2).SND", "long_name_here.snd",
                             "note.txt", ".hidden.snd", "a.sndx"}) {
      Touch(dir_ / name, "12345");
    }
    fs::create_directory(dir_ / "Sub.snd");
  }
  // The names of every entry the search reports.
  std::vector<std::string> Names(const std::string& pattern, std::uint8_t attributes) {
    std::vector<std::string> names;
    pc::DirectorySearch search;
    // The carry flag ends the loop, both at the end of the entries and on an error.
    for (pc::DosResult r = machine_.dos().FindFirst(pattern, attributes, search); !r.carry;
         r = machine_.dos().FindNext(search)) {
      // Each entry is written as its DOS name, '=' and its Linux name, so one comparison checks
      // both.
      names.push_back(search.entry().name + "=" + search.entry().linux_name);
    }
    return names;
  }

  fs::path dir_ = testing_support::FreshDirectory("dos_search");
  InDirectory in_dir_{dir_};
  TestHost host_;
  pc::Pc machine_{host_};
};

TEST_F(DosSearchTest, PatternMatchesWholeLinuxNamesWithoutRegardToCase) {
  // Names that do not fit DOS get an alias of their first six characters in capitals, with ';'
  // made '_', plus ~1. The expected order follows the bytes of the Linux names, with capitals
  // before small letters.
  const std::vector<std::string> normal = {"$(TOUC~1.SND=$(touch PWNED2).SND", "BELL.SND=BELL.SND", "DRUM.SND=drum.snd",
                                           "LONG_N~1.SND=long_name_here.snd", "X_TOUC~1.SND=x;touch PWNED.snd"};
  EXPECT_EQ(Names("*.SND", 0), normal);
  EXPECT_EQ(Names("*.snd", 0), normal);
  // Hidden entries and directories only when asked for.
  EXPECT_EQ(Names("*.SND", pc::kAttrAll),
            (std::vector<std::string>{"$(TOUC~1.SND=$(touch PWNED2).SND", "HIDDEN~1.SND=.hidden.snd",
                                      "BELL.SND=BELL.SND", "SUB.SND=Sub.snd", "DRUM.SND=drum.snd",
                                      "LONG_N~1.SND=long_name_here.snd", "X_TOUC~1.SND=x;touch PWNED.snd"}));
  EXPECT_EQ(Names("Drum.Snd", 0), (std::vector<std::string>{"DRUM.SND=drum.snd"}));
  // '?' stands for exactly one character, and '*' after the dot stands for any extension.
  EXPECT_EQ(Names("?ELL.*", 0), (std::vector<std::string>{"BELL.SND=BELL.SND"}));
  EXPECT_EQ(Names("C:B*.SND", 0), (std::vector<std::string>{"BELL.SND=BELL.SND"}));  // a drive alone: here
  EXPECT_EQ(Names("*.*", 0).size(), 7u);  // every file but the hidden one
}

TEST_F(DosSearchTest, EntriesCarryAttributesSizeAndLocalTimeStamp) {
  // The DOS stamp holds the date in the high word and the time in the low word. Here 16C5h gives
  // year 1980+11, month 6 and day 5. 50C0h gives hour 10, minute 6 and 0 two-second units, so the
  // odd second is dropped.
  Stamp(dir_ / "BELL.SND", 1991, 6, 5, 10, 6, 1);  // seconds are kept in 2-second steps
  Stamp(dir_ / "drum.snd", 1975, 3, 1, 12, 0, 0);   // before 1980
  // With every write permission removed, the entry carries read-only besides archive.
  fs::permissions(dir_ / "drum.snd", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  pc::DirectorySearch search;
  ASSERT_FALSE(machine_.dos().FindFirst("BELL.SND", 0, search).carry);
  EXPECT_EQ(search.entry().time_stamp, 0x16C550C0u);
  EXPECT_EQ(search.entry().size_bytes, 5u);
  EXPECT_EQ(search.entry().attributes, pc::kAttrArchive);
  EXPECT_FALSE(search.entry().alias);
  ASSERT_FALSE(machine_.dos().FindFirst("DRUM.SND", 0, search).carry);
  EXPECT_EQ(search.entry().time_stamp, 0x00210000u);  // 1 January 1980, 00:00:00
  EXPECT_EQ(search.entry().attributes, pc::kAttrArchive | pc::kAttrReadOnly);
  EXPECT_EQ(search.entry().path, fs::path("drum.snd"));
  ASSERT_FALSE(machine_.dos().FindFirst("SUB.SND", pc::kAttrDirectory, search).carry);
  EXPECT_EQ(search.entry().attributes, pc::kAttrDirectory);
}

TEST_F(DosSearchTest, ReadOnlyAttributeClearsAndRestoresWritePermission) {
  EXPECT_EQ(machine_.dos().GetAttributes("BELL.SND").value, pc::kAttrArchive);
  // The name is found without regard to case, and setting read-only clears the owner's write
  // permission on the Linux file.
  ASSERT_FALSE(machine_.dos().SetAttributes("bell.snd", pc::kAttrReadOnly).carry);
  EXPECT_EQ(machine_.dos().GetAttributes("BELL.SND").value, pc::kAttrArchive | pc::kAttrReadOnly);
  // Root can open a file for writing whatever its permissions, so this check runs only for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(machine_.dos().Open("BELL.SND", 1).carry);  // no longer opens for writing (root may still)
  }
  EXPECT_EQ(fs::status(dir_ / "BELL.SND").permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_FALSE(machine_.dos().SetAttributes("BELL.SND", pc::kAttrArchive).carry);
  EXPECT_EQ(machine_.dos().GetAttributes("BELL.SND").value, pc::kAttrArchive);
  EXPECT_EQ(machine_.dos().GetAttributes("NONE.SND").value, pc::Dos::kFileNotFound);
}

TEST_F(DosSearchTest, ErrorsForMissingDirectoriesAndEndOfSearch) {
  pc::DirectorySearch search;
  // A missing directory in the pattern gives path-not-found, while no match in an existing
  // directory gives no-more-files.
  const pc::DosResult missing_dir = machine_.dos().FindFirst("NOWHERE\\*.SND", 0, search);
  EXPECT_TRUE(missing_dir.carry);
  EXPECT_EQ(missing_dir.value, pc::Dos::kPathNotFound);
  const pc::DosResult none = machine_.dos().FindFirst("*.VOC", 0, search);
  EXPECT_TRUE(none.carry);
  EXPECT_EQ(none.value, pc::Dos::kNoMoreFiles);
  ASSERT_FALSE(machine_.dos().FindFirst("BELL.SND", 0, search).carry);
  EXPECT_EQ(machine_.dos().FindNext(search).value, pc::Dos::kNoMoreFiles);
  EXPECT_EQ(machine_.dos().FindNext(search).value, pc::Dos::kNoMoreFiles);
}

TEST_F(DosSearchTest, DirectoryPartsResolveWithoutRegardToCase) {
  Touch(dir_ / "Sub.snd" / "inner.snd");
  EXPECT_EQ(Names("SUB.SND\\*.SND", 0), (std::vector<std::string>{"INNER.SND=inner.snd"}));
  pc::DirectorySearch search;
  // Slash works as a separator too, and the entry's path keeps the Linux spelling of the
  // directory.
  ASSERT_FALSE(machine_.dos().FindFirst("sub.SND/*.snd", 0, search).carry);
  EXPECT_EQ(search.entry().path, fs::path("Sub.snd") / "inner.snd");

  const std::string start = machine_.dos().CurrentDirectory();
  EXPECT_EQ(fs::path(start), fs::current_path());
  // ChangeDirectory moves the process's current directory, which InDirectory puts back after the
  // test; a trailing backslash is accepted.
  ASSERT_FALSE(machine_.dos().ChangeDirectory("SUB.SND\\").carry);
  EXPECT_EQ(fs::current_path().filename(), "Sub.snd");
  EXPECT_EQ(machine_.dos().ChangeDirectory("NOWHERE").value, pc::Dos::kPathNotFound);
  EXPECT_EQ(machine_.dos().ChangeDirectory("INNER.SND").value, pc::Dos::kPathNotFound);  // a file
  EXPECT_EQ(fs::current_path().filename(), "Sub.snd");  // a failed change stays where it was
  ASSERT_FALSE(machine_.dos().ChangeDirectory(start).carry);
  EXPECT_EQ(machine_.dos().CurrentDirectory(), start);
}

TEST_F(DosSearchTest, NamesBeyondCodePage437KeepTheirLinuxSpelling) {
  fs::create_directory(dir_ / "日本");
  Touch(dir_ / "日本" / "€uro.snd");
  // A directory named outside code page 437 is reached through its escaped DOS form.
  ASSERT_FALSE(machine_.dos().ChangeDirectory(pc::DosNameFromUtf8("日本")).carry);
  const std::string here = machine_.dos().CurrentDirectory();
  EXPECT_EQ(pc::Utf8FromDosName(here), fs::current_path().string());
  // The character with no code page 437 form becomes '_' in the alias.
  EXPECT_EQ(Names("*.SND", 0), (std::vector<std::string>{"_URO~1.SND=€uro.snd"}));
  EXPECT_EQ(Names(pc::DosNameFromUtf8("€*"), 0).size(), 1u);
  ASSERT_FALSE(machine_.dos().ChangeDirectory("..").carry);
  ASSERT_FALSE(machine_.dos().ChangeDirectory(here).carry);  // the directory's DOS name leads back to it
  EXPECT_EQ(fs::current_path().filename(), "日本");
}

TEST(DosNames, WhichNamesDosCouldHold) {
  // Up to eight characters, a dot and up to three more fit, with '$', '(', ')', '-', '_' and '~'
  // allowed. Spaces, ';', a second or leading dot, an empty name and non-ASCII bytes do not fit.
  for (const char* fits : {"A.SND", "drum.snd", "ABCDEFGH.ABC", "NOEXT", "$(X).SND", "A-B_C.D~1"}) {
    EXPECT_TRUE(pc::FitsDosName(fits)) << fits;
  }
  for (const char* not_fit : {"ABCDEFGHI.SND", "A.SNDX", "a b.snd", "x;y.snd", "a.b.snd", ".hidden", "", "d\xC3\xA9j\xC3\xA0\xE2\x82\xAC.snd"}) {
    EXPECT_FALSE(pc::FitsDosName(not_fit)) << not_fit;
  }
}

}  // namespace
