// tovcfg run as a user runs it, on a copy of the tov that this build made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/config/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// SetUp requires this text exactly once in the copied tov, and every record offset below is
// counted from its first character.
const std::string kMarker = std::string("cFgR") + "eC>";  // in two halves: see the search below

// Questions in the order they are asked; colour i is kFirstColour + i.
constexpr int kOutputQuestion = 0;
constexpr int kPortQuestion = 1;
constexpr int kIrqQuestion = 2;
constexpr int kFirstColour = 3;
// The colour questions are 3 to 27, 25 in all. This matches the 25 colour lines of the shipped
// dialogue and the 25 record bytes from kColoursAt (8) up to kPortLowAt (33).
constexpr int kDirectoryQuestion = 28;
constexpr int kQuestions = 29;

// Record offsets from the first marker character.
constexpr std::size_t kOutputAt = 7, kColoursAt = 8, kPortLowAt = 33, kPortHighAt = 34, kIrqAt = 35,
                      kDirectoryLengthAt = 37, kDirectoryAt = 38;

// Printed before the file name is read, so it is also all the output there is, apart from the one
// message line, when tovcfg refuses a file.
const std::string kHeading = "Config for TOV.EXE.\r\n\r\nEnter filename: ";

// The dialogue with the record as the build ships it, every answer empty.
const std::string kShippedDialogue =
    kHeading +
    "0=Internal Speaker, 1..4=XEMA in LPTx, 5=SoundBlaster\r\n"
    "Default output              0: "
    "SB I/O address (decimal!) 544: "
    "SB IRQ number               7: "
    "Window background           1: "
    "Window border              15: "
    "Window text                 7: "
    "Window prompt              14: "
    "Dataline border            15: "
    "Dataline text               7: "
    "Dataline number            15: "
    "Dataline background         1: "
    "Text shadow                 0: "
    "Sample                      7: "
    "Sample background           0: "
    "Commandline border         15: "
    "Commandline text            2: "
    "Commandline hi-lighted      7: "
    "Commandline background      1: "
    "Commandline menu name      14: "
    "Marker not selected (xor)   7: "
    "Marker selected     (xor)  15: "
    "Info background             1: "
    "Info text                   3: "
    "Info number                 7: "
    "Envelope border            15: "
    "Envelope background         4: "
    "Envelope data 1            14: "
    "Envelope data 2            15: "
    "Default save/load dir? Original: \r\n"
    "New: ";

// The file name, then one line per question (CR LF ends, as DOS users type
// them); questions not listed get an empty answer.
std::string Answers(const std::string& name, const std::map<int, std::string>& answers = {}) {
  // For example, Answers("tov") gives "tov\r\n" followed by 29 empty lines of "\r\n", one for each
  // question.
  std::string input = name + "\r\n";
  for (int q = 0; q < kQuestions; ++q) {
    const auto it = answers.find(q);
    input += (it == answers.end() ? "" : it->second) + "\r\n";
  }
  return input;
}

// Each test works on its own copy of the built tov, in a fresh directory that TearDown removes.
class TovcfgProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrent runs and different tests out of each
    // other's directories.
    dir_ = fs::temp_directory_path() / ("tovcfg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same process id and test name left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    tov_ = dir_ / "tov";
    fs::copy_file(TOV_BINARY, tov_);
    // Set explicitly so that AllAnswersEmptyRewritesTheFileUnchanged can check that these exact
    // bits survive the rewrite.
    fs::permissions(tov_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    original_ = config_test::ReadWhole(tov_);
    // At() depends on a single marker position; a second occurrence, searched for from marker_ +
    // 1, would make the record offsets ambiguous.
    marker_ = original_.find(kMarker);
    ASSERT_NE(marker_, std::string::npos);
    ASSERT_EQ(original_.find(kMarker, marker_ + 1), std::string::npos);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The limit, when given, is passed on to RunProgram; the failed-write test uses it to make
  // writing the new file fail partway.
  config_test::ProgramResult Tovcfg(const std::string& input, std::optional<rlim_t> file_size_limit = {}) {
    return config_test::RunProgram({{TOVCFG_BINARY}, input, dir_, {}, file_size_limit});
  }
  // A temporary or backup file left next to tov would raise this count above 1.
  std::size_t EntriesInDirectory() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  // Turns a record offset into a file offset; kOutputAt gives marker_ + 7.
  std::size_t At(std::size_t offset) const { return marker_ + offset; }

  fs::path dir_;
  fs::path tov_;
  Bytes original_;
  std::size_t marker_ = 0;
};

// With no answer changed, the rewritten file must match the original byte for byte, keep its
// permissions and be the only entry in the directory.
TEST_F(TovcfgProgram, AllAnswersEmptyRewritesTheFileUnchanged) {
  const auto result = Tovcfg(Answers("tov"));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kShippedDialogue);
  EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
  EXPECT_EQ(fs::status(tov_).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

TEST_F(TovcfgProgram, EndOfInputAnswersEverythingEmpty) {
  // The input ends before any line end, so every question, starting with the first, meets end of
  // input and is taken as an empty answer.
  const auto result = Tovcfg("tov");  // the name, without even a line end
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kShippedDialogue);
  EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
}

// "TOV" in upper case still finds the file named tov. Colour 8's "abc" is rejected, so that byte
// stays at its original value, and "-1" for colour 24 is stored as 0xFF.
TEST_F(TovcfgProgram, AnswersChangeExactlyTheirRecordBytes) {
  const std::string directory = "C:\\SAMPLES\\";
  const auto result = Tovcfg(Answers("TOV", {{kOutputQuestion, "5"},
                                             {kPortQuestion, "528"},
                                             {kIrqQuestion, "5"},
                                             {kFirstColour + 0, "300"},
                                             {kFirstColour + 8, "abc"},
                                             {kFirstColour + 24, "-1"},
                                             {kDirectoryQuestion, directory}}));
  EXPECT_EQ(result.exit_code, 0) << result.err;

  Bytes expected = original_;
  expected[At(kOutputAt)] = 5;
  expected[At(kPortLowAt)] = 0x10;  // 528 = 0210h
  expected[At(kPortHighAt)] = 0x02;
  expected[At(kIrqAt)] = 5;
  expected[At(kColoursAt + 0)] = 44;  // 300 - 256
  expected[At(kColoursAt + 24)] = static_cast<char>(0xFF);
  // "C:\SAMPLES\" has 11 characters.
  expected[At(kDirectoryLengthAt)] = 11;
  expected.replace(At(kDirectoryAt), directory.size(), directory);
  const Bytes patched = config_test::ReadWhole(tov_);
  ASSERT_EQ(patched.size(), expected.size());
  // Checks every byte, so a write outside the expected record bytes shows up, with its record
  // offset, as its own failure.
  for (std::size_t i = 0; i < patched.size(); ++i) {
    if (patched[i] != expected[i]) ADD_FAILURE() << "byte " << i << " (record offset " << (i - marker_) << ")";
  }

  // The next run shows the stored values as the current ones.
  const auto again = Tovcfg(Answers("tov"));
  EXPECT_EQ(again.exit_code, 0);
  // The colour stored as 44 is shown as 44, and the 0xFF byte as 255, so colours are read back
  // unsigned. The untouched Text shadow still shows 0.
  for (const char* shown : {"Default output              5: ", "SB I/O address (decimal!) 528: ",
                            "SB IRQ number               5: ", "Window background          44: ",
                            "Text shadow                 0: ", "Envelope data 2           255: ",
                            "Original: C:\\SAMPLES\\\r\nNew: "}) {
    EXPECT_NE(again.out.find(shown), std::string::npos) << shown;
  }
  // The second run gave only empty answers, so the file must stay exactly as the first run left
  // it.
  EXPECT_TRUE(config_test::ReadWhole(tov_) == expected);
}

// A 60-character directory uses the whole room from record offset 38 through 97.
TEST_F(TovcfgProgram, AddressAboveSignedRangeIsShownNegativeAndFullDirectoryFits) {
  const std::string directory(60, 'D');
  EXPECT_EQ(Tovcfg(Answers("tov", {{kPortQuestion, "50000"}, {kDirectoryQuestion, directory}})).exit_code, 0);
  const Bytes patched = config_test::ReadWhole(tov_);
  EXPECT_EQ(static_cast<unsigned char>(patched[At(kPortLowAt)]), 0x50);  // 50000 = C350h
  EXPECT_EQ(static_cast<unsigned char>(patched[At(kPortHighAt)]), 0xC3);
  EXPECT_EQ(patched[At(kDirectoryLengthAt)], 60);
  EXPECT_EQ(patched.substr(At(kDirectoryAt), 60), directory);
  // 38 + 60 = 98: the end-of-record '<' just after the longest directory is still in place.
  EXPECT_EQ(patched[At(98)], '<');

  const auto again = Tovcfg(Answers("tov"));
  // 50000 read back as a signed 16-bit value: 50000 - 65536 = -15536.
  EXPECT_NE(again.out.find("SB I/O address (decimal!) -15536: "), std::string::npos);
}

TEST_F(TovcfgProgram, AnswersThatAreNotAcceptedKeepTheSettings) {
  // Output rejects 6, 261 and -1, even though colours accept 300 and -1. Also rejected: port 0,
  // 65536 and "abc"; IRQ "x" and 70000; colours "1.5", "3 " and "0x0F"; a 61-character directory,
  // one more than fits.
  const std::vector<std::map<int, std::string>> rounds = {
      {{kOutputQuestion, "6"}, {kPortQuestion, "0"}, {kIrqQuestion, "x"}, {kFirstColour, "1.5"},
       {kDirectoryQuestion, std::string(61, 'D')}},
      {{kOutputQuestion, "261"}, {kPortQuestion, "abc"}, {kIrqQuestion, "70000"}, {kFirstColour + 3, "3 "}},
      {{kOutputQuestion, "-1"}, {kPortQuestion, "65536"}, {kFirstColour + 24, "0x0F"}},
  };
  for (const auto& answers : rounds) {
    const auto result = Tovcfg(Answers("tov", answers));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // Each round must print the shipped defaults, which also shows that no earlier round stored
    // anything.
    EXPECT_EQ(result.out, kShippedDialogue);
    EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
  }
}

TEST_F(TovcfgProgram, AFailedWriteReportsAndLeavesTheProgramAsItWas) {
  // Half the program's size as the file size limit makes writing the new file fail with "File too
  // large".
  const auto limit = static_cast<rlim_t>(original_.size() / 2);
  const auto result = Tovcfg(Answers("tov", {{kOutputQuestion, "5"}}), limit);
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_TRUE(result.out.ends_with(
      "New: Can't write tov: cannot write the new file: File too large. The file was left as it was.\r\n"))
      << result.out;
  EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
  EXPECT_EQ(EntriesInDirectory(), 1u);  // no half-written file beside it
}

TEST_F(TovcfgProgram, AConsoleThatTakesNoTextEndsTheProgramBeforeAnythingIsWritten) {
  // The final true argument sets up the console named in the test's title; tovcfg must end with
  // code 4 and leave tov and the directory untouched.
  const auto result =
      config_test::RunProgram({{TOVCFG_BINARY}, Answers("tov", {{kOutputQuestion, "5"}}), dir_, {}, std::nullopt, true});
  EXPECT_EQ(result.exit_code, 4) << result.err;
  EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
  EXPECT_EQ(EntriesInDirectory(), 1u);
}

// The file named on the command line: the dialogue leaves out that one
// question and is otherwise the same.
TEST_F(TovcfgProgram, FileNamedOnTheCommandLineIsNotAskedFor) {
  std::string answers;
  // No file name line here, because the name is given as an argument; only the 29 answers, with
  // "5" for the output question.
  for (int q = 0; q < kQuestions; ++q) answers.append(q == kOutputQuestion ? "5" : "").append("\r\n");
  const auto result = config_test::RunProgram({{TOVCFG_BINARY, "tov"}, answers, dir_, {}, std::nullopt});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string expected = kShippedDialogue;
  expected.erase(expected.find("Enter filename: "), std::string("Enter filename: ").size());
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(config_test::ReadWhole(tov_)[At(kOutputAt)], 5);

  // With a missing named file, tovcfg stops after the heading, and the "tov" on standard input is
  // never used as a name.
  const auto missing = config_test::RunProgram({{TOVCFG_BINARY, "nosuch"}, "tov\r\n", dir_, {}, std::nullopt});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "Config for TOV.EXE.\r\n\r\nFile not found!\r\n");

  // Two names are refused before anything is printed on standard output; the message goes to
  // standard error.
  const auto two = config_test::RunProgram({{TOVCFG_BINARY, "tov", "tov"}, "", dir_, {}, std::nullopt});
  EXPECT_EQ(two.exit_code, 5);
  EXPECT_EQ(two.out, "");
  EXPECT_EQ(two.err, "tovcfg: give at most one file name (see tovcfg --help)\n");
}

// A stand-in of `size` bytes with a record at `at`: the marker with its
// length byte and, unless `framed` is false, the end marker.
std::string FakeProgram(std::size_t size, std::size_t at, bool framed = true) {
  // Filler 'x' makes sure that no marker appears anywhere except where it is placed.
  std::string bytes(size, 'x');
  bytes.replace(at, kMarker.size(), kMarker);
  if (framed) {
    // The byte before the marker holds 7, the marker's length. The end '<' goes 98 bytes on, at
    // the same offset as in the real record, but only if it falls inside the file.
    bytes[at - 1] = 7;
    if (at + 98 < size) bytes[at + 98] = '<';
  }
  return bytes;
}

void WriteFakeProgram(const fs::path& path, std::size_t size, std::size_t at, bool framed = true) {
  std::ofstream(path, std::ios::binary) << FakeProgram(size, at, framed);
}

// What changes when a file is written or replaced: its inode (a rename puts a
// new one in place), size or modification time.
struct Fingerprint {
  // A missing file leaves every field zero.
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // Compares the modification time to the nanosecond, so even a rewrite that changes neither size
  // nor inode still counts as a change.
  bool operator==(const Fingerprint& o) const {
    return inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

Fingerprint FingerprintOf(const fs::path& path) {
  struct stat st {};
  // If stat fails, a zero-filled Fingerprint is returned, so a file that is absent both before and
  // after compares equal.
  if (::stat(path.c_str(), &st) != 0) return {};
  return Fingerprint{st.st_ino, st.st_size, st.st_mtim};
}

TEST_F(TovcfgProgram, RefusesWithoutWritingAnything) {
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> make;
    int exit_code;
    std::string message;
  };
  // Files made by earlier cases stay in dir_, so the entry count is taken again for each case.
  // Every case answers "5" for the output question, which would change a record that was accepted.
  const std::vector<Case> cases = {
      {"empty name", "", nullptr, 1, "File not found!"},
      {"missing file", "nosuch.exe", nullptr, 1, "File not found!"},
      {"a directory", "sub", [](const fs::path& p) { fs::create_directory(p); }, 1, "File not found!"},
      {"below the size window", "small.exe", [](const fs::path& p) { WriteFakeProgram(p, 20 * 1024 - 1, 1000); }, 2,
       "Bad file."},
      {"above the size window", "huge.exe",
       [](const fs::path& p) {
         // The record is put at 1000 first; growing the file to 256 MiB + 1 then places it one
         // byte beyond the upper limit of the window.
         WriteFakeProgram(p, 30000, 1000);
         fs::resize_file(p, 256u * 1024 * 1024 + 1);  // sparse: costs no disk space
       },
       2, "Bad file."},
      {"no marker", "other.exe", [](const fs::path& p) { std::ofstream(p) << std::string(30000, 'x'); }, 2,
       "Bad file."},
      {"record past the end", "cut.exe", [](const fs::path& p) { WriteFakeProgram(p, 30000, 30000 - 40); }, 2,
       "Bad file."},
      {"marker text without the record's frame", "tool.exe",
       [](const fs::path& p) { WriteFakeProgram(p, 30000, 1000, false); }, 2, "Bad file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.make) c.make(dir_ / c.name);
    // Cases that make nothing fingerprint "none", which must still be absent after the run.
    const fs::path made = dir_ / (c.make ? c.name : "none");
    const Fingerprint before = FingerprintOf(made);
    const std::size_t entries = EntriesInDirectory();
    const auto result = Tovcfg(Answers(c.name, {{kOutputQuestion, "5"}}));
    EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
    // A refused file prints nothing but the heading and one message line: no questions are asked.
    EXPECT_EQ(result.out, kHeading + c.message + "\r\n");
    EXPECT_TRUE(FingerprintOf(made) == before);
    EXPECT_EQ(EntriesInDirectory(), entries);
    EXPECT_TRUE(config_test::ReadWhole(tov_) == original_);
  }
}

TEST_F(TovcfgProgram, SmallestAcceptedFileIsPatchedInPlace) {
  // 20 * 1024 = 20480 bytes, one byte more than the refused "below the size window" file.
  WriteFakeProgram(dir_ / "min.exe", 20 * 1024, 1000);
  const auto result = Tovcfg(Answers("min.exe", {{kOutputQuestion, "3"}}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string expected = FakeProgram(20 * 1024, 1000);
  // The record sits at 1000, so the output byte is at 1007.
  expected[1000 + kOutputAt] = 3;
  EXPECT_TRUE(config_test::ReadWhole(dir_ / "min.exe") == expected);
}

}  // namespace

namespace {

// tov started after tovcfg changed its settings: the default directory goes in
// front of a bare name, and the default output 5 looks for the card at the
// stored address, where none answers (the stand-in card sits where BLASTER
// says).
TEST_F(TovcfgProgram, PatchedTovStartsWithTheNewSettings) {
  fs::create_directories(dir_ / "dos" / "SAMPLES");
  // tov sees dos as drive C, through TOV_DRIVE_C, so this file is C:\SAMPLES\DRUM to it.
  std::ofstream(dir_ / "dos" / "SAMPLES" / "DRUM", std::ios::binary) << std::string(4000, '\x80');
  // Copied before the patch, so it keeps the shipped record without a default directory.
  fs::copy_file(tov_, dir_ / "unpatched");
  ASSERT_EQ(Tovcfg(Answers("tov", {{kOutputQuestion, "5"}, {kPortQuestion, "528"}, {kDirectoryQuestion, "C:\\SAMPLES\\"}}))
                .exit_code,
            0);
  auto run = [&](const fs::path& program, std::vector<std::string> args) {
    // The program path goes first as argv[0]; standard input is empty and the environment picks
    // the headless host.
    args.insert(args.begin(), program.string());
    return config_test::RunProgram(
        {args, "", dir_, {{"TOV_HOST", "headless"}, {"TOV_DRIVE_C", (dir_ / "dos").string()}, {"BLASTER", "A220 I7 D1"}}, std::nullopt});
  };

  const auto no_card = run(tov_, {"drum", "/P"});
  // Output 5 is taken from the patched record; the card is looked for at 528, not at the 220h in
  // BLASTER, so it is not found and tov exits with 6.
  EXPECT_EQ(no_card.exit_code, 6) << no_card.out << no_card.err;
  EXPECT_EQ(no_card.out, "\r\nCan't find Sound Blaster.\r\n");

  const auto speaker = run(tov_, {"drum", "/I", "/P"});  // the switch overrides the default output
  EXPECT_EQ(speaker.exit_code, 0) << speaker.out << speaker.err;

  const auto unpatched = run(dir_ / "unpatched", {"drum", "/P"});  // no default directory: not found here
  EXPECT_EQ(unpatched.exit_code, 4) << unpatched.out << unpatched.err;
  EXPECT_EQ(unpatched.out, "\r\nFile not found.\r\n");
}

}  // namespace

namespace {

// A program file whose name code page 437 cannot spell is found and patched.
TEST_F(TovcfgProgram, NameInAnyScriptIsPatched) {
  WriteFakeProgram(dir_ / "\u65E5\u672C\u20AC.exe", 20 * 1024, 1000);
  const auto result = Tovcfg(Answers("\u65E5\u672C\u20AC.exe", {{kOutputQuestion, "3"}}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string expected = FakeProgram(20 * 1024, 1000);
  expected[1000 + kOutputAt] = 3;
  EXPECT_TRUE(config_test::ReadWhole(dir_ / "\u65E5\u672C\u20AC.exe") == expected);
}

}  // namespace
