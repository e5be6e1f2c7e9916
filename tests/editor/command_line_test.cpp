// The tov command line, run as a program on the headless host: exit codes,
// messages and the state it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "editor/core/startup.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::JsonValues;
using testing_support::ReadFileBytes;
using testing_support::RunTov;
using testing_support::TempDir;

const std::string kGoodbye = "\r\nGoodbye from TOV!\r\n";
const std::string kUsage =
    "\r\nTovaro\r\n"
    "\u2550\u2550\u2550\u2550\u2550\u2550\r\n"  // CDh, the double line, as the terminal shows it
    "\r\n"
    "Usage: TOV [filename] {filename2} {/I | /1../4 | /S} {/M} {/P{hz}} {/Vvol}\r\n"
    "\r\n"
    "/I = Internal Speaker\r\n"
    "/1 = XEMA (or other D/A-convertor) in LPT1\r\n"
    "/2 = XEMA (or other D/A-convertor) in LPT2\r\n"
    "/3 = XEMA (or other D/A-convertor) in LPT3\r\n"
    "/4 = XEMA (or other D/A-convertor) in LPT4\r\n"
    "/S = Sound Blaster\r\n"
    "/M = EGA-Mono (default = EGA-Color)\r\n"
    "/V = Use volume 'vol' (1-250).\r\n"
    "/P = Just play the sample and exit.\r\n"
    "     If 'hz' is given the detected frequency will be replaced.\r\n"
    "\r\n"
    "Examples: TOV DRUM\r\n"
    "          TOV C:\\SAMPLES\\SOR.VOI /2 /M\r\n"
    "          TOV D:\\DIGI\\SNARE.IFF BLOB.ZAL /S\r\n"
    "          TOV JXSYNTH /P\r\n"
    "          TOV SAMPLE.SND /1 /P22000\r\n";

struct CommandLineCase {
  std::vector<std::string> args;
  int exit_code;
  std::string out;
  int volume;  // in the state dump; 0 = not checked
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("DRUM", std::string(1000, '\x80'));
    dir_.Write("OTHER", std::string(31, '\x40'));
    dir_.Write("THIRD", std::string(5, '\x40'));
  }
  // Runs tov in the test directory with the state dump on.
  testing_support::ProgramResult Tov(const std::vector<std::string>& args,
                                     std::map<std::string, std::optional<std::string>> env = {}) {
    env["TOV_DUMP"] = dump();
    env.emplace("BLASTER", "A240 I5");  // no card answers there
    env.emplace("TOV_KEYS", "F E");     // the editor ends through File > Exit
    return RunTov(args, env, dir_.path());
  }
  std::string dump() const { return dir_.path() + "/dump"; }
  std::string State() const { return ReadFileBytes(dump() + "/state.json"); }

  TempDir dir_;
};

TEST_F(CommandLine, ExitCodesAndMessages) {
  const std::vector<CommandLineCase> cases = {
      {{}, 1, kUsage, 0},
      {{"/S", "DRUM"}, 3, "\r\nBad command line.\r\n", 0},
      {{"DRUM", "/X"}, 3, "\r\nBad command line.\r\n", 0},
      {{"DRUM", "/"}, 3, "\r\nBad command line.\r\n", 0},
      {{"DRUM", "/V250", "/Q"}, 3, "\r\nBad command line.\r\n", 250},
      {{"MISSING"}, 4, "\r\nFile not found.\r\n", 0},
      {{"DRUM", "OTHER", "THIRD"}, 5, "\r\nToo many files.\r\n", 0},
      {{"DRUM", "/S"}, 6, "\r\nCan't find Sound Blaster.\r\n", 0},
      {{"DRUM", "/1", "/S"}, 6, "\r\nCan't find Sound Blaster.\r\n", 0},
      {{"DRUM", "/P99"}, 7, "\r\nBad frequency in player-mode.\r\n", 0},
      {{"DRUM", "/P65001"}, 7, "\r\nBad frequency in player-mode.\r\n", 0},
      {{"DRUM", "/P70000"}, 7, "\r\nBad frequency in player-mode.\r\n", 0},
      {{"DRUM", "/Pfast"}, 7, "\r\nBad frequency in player-mode.\r\n", 0},
      {{"DRUM", "/P "}, 7, "\r\nBad frequency in player-mode.\r\n", 0},
      {{"DRUM", "/P100"}, 0, "", 100},
      {{"DRUM", "/P65000"}, 0, "", 100},
      {{"DRUM", "/p"}, 0, "", 100},
      {{"DRUM", "OTHER", "/P"}, 0, "", 100},
      {{"DRUM"}, 0, kGoodbye, 100},
      {{"drum", "/m", "/i"}, 0, kGoodbye, 100},
      {{"DRUM", "/V0"}, 0, kGoodbye, 100},
      {{"DRUM", "/V251"}, 0, kGoodbye, 100},
      {{"DRUM", "/V300"}, 0, kGoodbye, 100},
      {{"DRUM", "/Vx"}, 0, kGoodbye, 100},
      {{"DRUM", "/V"}, 0, kGoodbye, 100},
      {{"DRUM", "/V250"}, 0, kGoodbye, 250},
      {{"DRUM", "/v1"}, 0, kGoodbye, 1},
      {{"DRUM", "/V 42"}, 0, kGoodbye, 42},
      {{"DRUM", "/V50", "/V60"}, 0, kGoodbye, 60},
  };
  for (const CommandLineCase& c : cases) {
    std::string line = "tov";
    for (const auto& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const auto r = Tov(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, c.out);
    // The state is written at every exit, errors included.
    const std::string state = State();
    ASSERT_FALSE(state.empty());
    if (c.volume != 0) {
      EXPECT_EQ(JsonNumber(state, "volume"), c.volume);
    }
  }
}

TEST_F(CommandLine, FilesLoadedBeforeALaterErrorStayLoaded) {
  const auto r = Tov({"DRUM", "OTHER", "THIRD"});
  ASSERT_EQ(r.exit_code, 5);
  const std::vector<std::string> names = JsonValues(State(), "name");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "\"DRUM        \"");
  EXPECT_EQ(names[1], "\"OTHER       \"");
}

TEST_F(CommandLine, AbsoluteLinuxPathIsAFileNameNotASwitch) {
  const auto run = Tov({dir_.path() + "/DRUM", "/P22000"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(JsonNumber(State(), "length", 0), 1000);
  // A single "/" part is still a switch: unknown letter, bad command line.
  EXPECT_EQ(Tov({"DRUM", "/X"}).exit_code, 3);
}

TEST_F(CommandLine, OneFileGetsThePlaceholderLowerSlot) {
  ASSERT_EQ(Tov({"DRUM"}).exit_code, 0);
  const std::string state = State();
  const std::int64_t heap = JsonNumber(state, "heapOrigin") / 16;
  EXPECT_EQ(JsonNumber(state, "segment", 0), heap + 160);
  EXPECT_EQ(JsonNumber(state, "segment", 1), heap + 160 + 63);
  EXPECT_EQ(JsonValues(state, "name")[1], "\"No_Name     \"");
  EXPECT_EQ(JsonNumber(state, "length", 1), 1);
  EXPECT_EQ(JsonNumber(state, "rate", 1), 11000);
  EXPECT_EQ(JsonNumber(state, "loopEnd", 1), 1);
  EXPECT_EQ(JsonNumber(state, "start"), (heap + 160 + 64) * 16);  // the empty paste buffer
  EXPECT_EQ(JsonNumber(state, "length", 2), 0);
  EXPECT_EQ(ReadFileBytes(dump() + "/slot1.bin"), "\x80");
  EXPECT_EQ(ReadFileBytes(dump() + "/slot0.bin"), std::string(1000, '\x80'));
  EXPECT_EQ(ReadFileBytes(dump() + "/clip.bin"), "");
  // Views show each sample from its start; 1000 bytes are 1 byte per column.
  EXPECT_EQ(JsonNumber(state, "viewStart", 0), (heap + 160) * 16);
  EXPECT_EQ(JsonNumber(state, "zoom", 0), 1);
  EXPECT_EQ(JsonNumber(state, "zoom", 1), 0);
  EXPECT_EQ(JsonNumber(state, "envelopeFix"), 1);  // the Setup > Envelope fix level at start
  // Sample memory: at least 540 KB between the heap origin and the top.
  EXPECT_GE(JsonNumber(state, "memoryTop") - JsonNumber(state, "heapOrigin"), 540 * 1024);
  EXPECT_EQ(JsonNumber(state, "freeMemory"), JsonNumber(state, "memoryTop") - (heap + 160 + 64) * 16 - 16);
}

TEST_F(CommandLine, TwoFilesArePlacedOneParagraphApart) {
  dir_.Write("A32", std::string(32, 'a'));
  ASSERT_EQ(Tov({"A32", "OTHER"}).exit_code, 0);
  const std::string state = State();
  const std::int64_t p = JsonNumber(state, "segment", 0);
  EXPECT_EQ(JsonNumber(state, "segment", 1), p + 3);          // 32 shr 4 = 2, plus 1
  EXPECT_EQ(JsonNumber(state, "start"), (p + 3 + 2) * 16);    // 31 shr 4 = 1, plus 1
}

TEST_F(CommandLine, LastOutputSwitchWins) {
  struct Case {
    std::vector<std::string> args;
    int device;
    int output_class;
  };
  const std::vector<Case> cases = {
      {{"DRUM"}, 0, 0},  // the shipped record: the internal speaker
      {{"DRUM", "/S", "/1"}, 1, 1},
      {{"DRUM", "/2", "/I"}, 0, 0},
      {{"DRUM", "/I", "/2"}, 2, 1},
      // No fourth printer port in the BIOS table: the speaker plays instead.
      {{"DRUM", "/I", "/4"}, 4, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Tov(c.args).exit_code, 0);
    EXPECT_EQ(JsonNumber(State(), "outputDevice"), c.device);
    EXPECT_EQ(JsonNumber(State(), "outputClass"), c.output_class);
  }
  Tov({"DRUM", "/I"});
  EXPECT_EQ(JsonNumber(State(), "outputPort"), 0x42);
}

TEST_F(CommandLine, OutOfMemoryAtStartUp) {
  // Sample memory is about 548 KB: a 600 KB file does not fit.
  dir_.Write("HUGE", std::string(600 * 1024, '\x80'));
  const auto r = Tov({"HUGE"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "\r\nOut of memory.\r\n");
  // Nor does a second file that would fit alone.
  dir_.Write("HALF", std::string(300 * 1024, '\x80'));
  EXPECT_EQ(Tov({"HALF", "HALF"}).exit_code, 2);
}

TEST_F(CommandLine, QmvWithUnknownFlagsEndsWithExitCodeZero) {
  dir_.Write("NEW.QMV", std::string("QMV\x40\x1f\x02\x00", 7) + std::string(10, '\x80'));
  const auto r = Tov({"NEW.QMV"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "\r\nCan't load. Update your TOV!\r\n");
}

TEST(DefaultDirectory, PutInFrontOfPlainNamesOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"drum", "C:\\SAMPLES\\drum"},
      {".\\drum", ".\\drum"},
      {"A:drum", "A:drum"},
      {"sub/drum", "sub/drum"},  // "/" separates directories on this system too
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(tov::WithDefaultDirectory(name, "C:\\SAMPLES\\"), path) << name;
  EXPECT_EQ(tov::WithDefaultDirectory("drum", ""), "drum");
}

TEST(WholeNumber, Conversions) {
  EXPECT_EQ(tov::ParseWholeNumber("250"), 250);
  EXPECT_EQ(tov::ParseWholeNumber("  42"), 42);
  EXPECT_EQ(tov::ParseWholeNumber("-5"), -5);
  EXPECT_EQ(tov::ParseWholeNumber("+7"), 7);
  EXPECT_EQ(tov::ParseWholeNumber("12 "), std::nullopt);
  EXPECT_EQ(tov::ParseWholeNumber("1x"), std::nullopt);
  EXPECT_EQ(tov::ParseWholeNumber(""), std::nullopt);
  EXPECT_EQ(tov::ParseWholeNumber("  "), std::nullopt);
  EXPECT_EQ(tov::ParseWholeNumber("99999999999"), std::nullopt);
}

// The record patched in a copy of the program, as the configuration patcher
// does it: the default directory is put in front of plain names.
TEST_F(CommandLine, PatchedDefaultDirectoryIsUsed) {
  std::string program = ReadFileBytes(TOV_BINARY);
  const std::string marker = std::string("cFgR") + "eC>";
  const std::size_t at = program.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string directory = "SUB\\";
  program[at + 37] = static_cast<char>(directory.size());
  program.replace(at + 38, directory.size(), directory);
  const std::string patched = dir_.Write("tov-patched", program);
  ASSERT_EQ(::chmod(patched.c_str(), 0755), 0);
  dir_.Write("SUB/SNARE", std::string(100, '\x10'));
  dir_.Write("KICK", std::string(50, '\x20'));

  auto run = [&](std::vector<std::string> args) {
    return testing_support::Run({patched, std::move(args),
                                 {{"TOV_HOST", "headless"}, {"TOV_DUMP", dump()}, {"TOV_KEYS", "F E"}}, dir_.path(), ""});
  };
  EXPECT_EQ(run({"snare"}).exit_code, 0);
  EXPECT_EQ(JsonNumber(State(), "length"), 100);
  EXPECT_EQ(run({"KICK"}).exit_code, 4);       // not in SUB\ .
  EXPECT_EQ(run({".\\KICK"}).exit_code, 0);     // a path is taken as it is
  EXPECT_EQ(run({"A:KICK"}).exit_code, 0);      // so is a name with a drive
  EXPECT_EQ(JsonNumber(State(), "length"), 50);
}

}  // namespace
