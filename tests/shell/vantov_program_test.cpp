// The vantov program as users run it: on the headless text host with a key
// script, starting a stand-in editor that records its arguments or the real
// tov, and in a real terminal (tmux).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/tmux_session.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Environment;
using testing_support::ReadTextFile;

// Runs the shell (or `argv`) to its end in `dir`.
testing_support::ProgramResult RunIn(const fs::path& dir, const std::vector<std::string>& argv,
                                     const Environment& env) {
  testing_support::ProgramRun run;
  run.program = argv.front();
  run.args.assign(argv.begin() + 1, argv.end());
  run.env = env;
  run.working_dir = dir.string();
  return testing_support::Run(run);
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void MakeExecutable(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// The 25 text rows of a text dump.
std::vector<std::string> DumpRows(const fs::path& dump) {
  std::vector<std::string> rows;
  std::istringstream in(ReadTextFile(dump));
  std::string line;
  while (rows.size() < 25 && std::getline(in, line)) rows.push_back(line);
  return rows;
}

Environment HeadlessShell(const std::string& keys) {
  return {{"VANTOV_HOST", "headless"}, {"VANTOV_KEYS", keys}, {"VANTOV_CLOCK", "1991-01-05T14:07:36"},
          {"VANTOV_ADAPTER", std::nullopt}, {"TOV_HOST", "headless"}, {"TOV_KEYS", std::nullopt},
          {"TOV_AUDIO_OUT", std::nullopt}, {"TOV_DUMP", std::nullopt}, {"PATH", "/usr/bin:/bin"}};
}

// A stand-in editor: appends one line per start to $VANTOV_TEST_LOG with
// each argument in brackets, where its standard output goes, and the
// directory it was started in.
constexpr const char* kStandInEditor =
    "#!/bin/sh\n"
    "out=$(readlink /proc/$$/fd/1)\n"
    "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$VANTOV_TEST_LOG\"\n"
    "printf ' %s %s\\n' \"$out\" \"$(pwd)\" >> \"$VANTOV_TEST_LOG\"\n";

class VantovProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::FreshDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  fs::path dir_;
};

TEST_F(VantovProgram, HelpAndVersion) {
  const auto help = RunIn(dir_, {VANTOV_BINARY, "--help"}, {});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: vantov"), std::string::npos);
  EXPECT_NE(help.out.find("VANTOV_KEYS"), std::string::npos);
  const auto version = RunIn(dir_, {VANTOV_BINARY, "--version"}, {});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "vantov 1.06\n");
}

TEST_F(VantovProgram, WithoutTheEditorItSaysItCannotLocateIt) {
  // A copy of the shell alone in its directory, with no tov beside it or on PATH.
  fs::create_directories(dir_ / "alone");
  fs::copy_file(VANTOV_BINARY, dir_ / "alone" / "vantov");
  const auto run = RunIn(dir_, {(dir_ / "alone" / "vantov").string()},
                         {{"VANTOV_HOST", std::nullopt}, {"PATH", "/nonexistent"}});  // before any host: no terminal needed
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "\r\nProgram Initialization Failure.\r\n"
            "Unable to Locate TOV.EXE on your current path specification.\r\n"
            "Place TOV.EXE on your path specification and try again.\r\n");
}

TEST_F(VantovProgram, EveryCommandReachesTheEditorAsItsArgumentVectorAndHostileNamesStayNames) {
  WriteFile(dir_ / "tov", kStandInEditor);
  MakeExecutable(dir_ / "tov");
  for (const char* name : {"$(touch PWNED2).SND", "x;touch PWNED.snd", "A.SND", "BELL.SND", "TIGHT.SND"}) {
    WriteFile(dir_ / name, "sound");
  }
  WriteFile(dir_ / "vantov.dat", "BELL.SND    /P8000 ; Bell\r\nTIGHT.SND   /P8000; Tight\r\nNONE.SND    ; None\r\n");
  // The list: "$(touch PWN~ date", "A.SND date", "Bell", "Tight", "x;touch PWN~ date".
  Environment env = HeadlessShell(
      "Enter Down Enter Down A-s Down Space Enter Down 4 A-e Home A-e Home Left Left Enter Down Down 1 Esc");
  env["VANTOV_TEST_LOG"] = (dir_ / "args.log").string();
  const auto run = RunIn(dir_, {VANTOV_BINARY}, env);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string here = " /dev/null " + dir_.string() + "\n";
  EXPECT_EQ(ReadTextFile(dir_ / "args.log"),
            "[$(touch PWNED2).SND][/I][/P11000][/V255]" + here +  // Enter on INTSPEAKER
                "[A.SND][/I][/P11000][/V255]" + here +             // the next entry
                "[BELL.SND][/S][/P8000][/V255]" + here +           // Alt+S: the description file's rate
                "[TIGHT.SND][/1][/P800][/V255]" + here +           // XTRNPORT1; "/P8000;" gives 800
                "[x;touch PWNED.snd][/1][/P22000][/V255]" + here +  // digit 4
                "[x;touch PWNED.snd][/V255]" + here +              // Alt+E
                "[$(touch PWNED2).SND][/V255]" + here +            // Alt+E on the first entry
                "[$(touch PWNED2).SND][/1][/P11000][/V255]" + here +  // Enter on XTRNPORT1
                "[BELL.SND][/1][/P5500][/V255]" + here);           // digit 1
  // No command interpreter ever saw a name.
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find("PWNED") == 0, false) << entry.path();
  }
  EXPECT_FALSE(fs::exists(dir_ / "PWNED"));
  EXPECT_FALSE(fs::exists(dir_ / "PWNED2"));
}

TEST_F(VantovProgram, EditOnTheMonochromeCardPassesM) {
  WriteFile(dir_ / "tov", kStandInEditor);
  MakeExecutable(dir_ / "tov");
  WriteFile(dir_ / "DRUM.SND", "sound");
  Environment env = HeadlessShell("shot:mono.txt A-e Esc");
  env["VANTOV_ADAPTER"] = "mono";
  env["VANTOV_TEST_LOG"] = (dir_ / "args.log").string();
  const auto run = RunIn(dir_, {VANTOV_BINARY}, env);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadTextFile(dir_ / "args.log"), "[DRUM.SND][/M][/V255] /dev/null " + dir_.string() + "\n");
  // The screen went to the monochrome card's buffer, frames and all.
  const auto rows = DumpRows(dir_ / "mono.txt");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].rfind("┌──────", 0), 0u) << rows[0];
  EXPECT_EQ(rows[3].rfind("├──────", 0), 0u) << rows[3];
  EXPECT_NE(rows[6].find("DRUM.SND"), std::string::npos) << rows[6];
}

TEST_F(VantovProgram, ANameCodePage437CannotSpellIsShownWithPlaceholdersAndPassedExactly) {
  WriteFile(dir_ / "tov", kStandInEditor);
  MakeExecutable(dir_ / "tov");
  WriteFile(dir_ / "日本 tune.snd", "sound");
  Environment env = HeadlessShell("shot:list.txt A-e Esc");
  env["VANTOV_TEST_LOG"] = (dir_ / "args.log").string();
  const auto run = RunIn(dir_, {VANTOV_BINARY}, env);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadTextFile(dir_ / "args.log"), "[日本 tune.snd][/V255] /dev/null " + dir_.string() + "\n");
  const auto rows = DumpRows(dir_ / "list.txt");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[6].find("■■ tune.snd   "), std::string::npos) << rows[6];
}

class VantovWithTov : public VantovProgram {
 protected:
  void SetUp() override {
    VantovProgram::SetUp();
    for (const char* name : {"BELL.SND", "DEMO.SND", "DRUM.SND", "SWEEP.SND", "SYNTH.SND", "ZAP.SND", "vantov.dat"}) {
      fs::copy_file(fs::path(TOV_SOURCE_DIR) / "examples" / name, dir_ / name);
    }
  }
  // The shell finds the built tov along PATH, wherever the build put it.
  Environment Shell(const std::string& keys) {
    Environment env = HeadlessShell(keys);
    env["PATH"] = fs::path(TOV_BINARY).parent_path().string() + ":/usr/bin:/bin";
    return env;
  }
  // The main screen before and after a command is the same, but for the
  // clock (row 5) and the credit line that alternates with it (row 3).
  void ExpectSameScreen(const fs::path& before, const fs::path& after) {
    const auto a = DumpRows(before);
    const auto b = DumpRows(after);
    ASSERT_EQ(a.size(), 25u);
    ASSERT_EQ(b.size(), 25u);
    for (std::size_t row = 0; row < 25; ++row) {
      if (row == 2 || row == 4) continue;
      EXPECT_EQ(a[row], b[row]) << "row " << row + 1;
    }
  }
};

TEST_F(VantovWithTov, PlaysABundledSampleThroughTheRealEditor) {
  Environment env = Shell("shot:before.txt Enter shot:after.txt Esc");
  env["TOV_AUDIO_OUT"] = (dir_ / "bell.wav").string();
  const auto run = RunIn(dir_, {VANTOV_BINARY}, env);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Bell (voice file) is first in the list; the speaker played it.
  const std::string wav = ReadTextFile(dir_ / "bell.wav");
  ASSERT_GT(wav.size(), 44u + 44100u);
  int loudest = 0;
  for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) | (wav[i + 1] << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(loudest, 1000);
  const auto rows = DumpRows(dir_ / "before.txt");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[6].find("Bell (voice file)"), std::string::npos);
  ExpectSameScreen(dir_ / "before.txt", dir_ / "after.txt");
}

TEST_F(VantovWithTov, OpensAnotherInTheEditorAndComesBack) {
  Environment env = Shell("Down Right Right Right Right shot:before.txt Enter shot:after.txt Esc");
  env["TOV_KEYS"] = "F1 E";
  env["TOV_DUMP"] = (dir_ / "dump").string();
  const auto run = RunIn(dir_, {VANTOV_BINARY}, env);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The second entry, Chime, is DEMO.SND: the editor had it in its upper window.
  const std::string state = ReadTextFile(dir_ / "dump" / "state.json");
  EXPECT_NE(state.find("\"name\": \"DEMO.SND    \""), std::string::npos) << state.substr(0, 300);
  ExpectSameScreen(dir_ / "before.txt", dir_ / "after.txt");
}

TEST_F(VantovWithTov, RunsInARealTerminal) {
  if (!testing_support::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  // Here the editor is found in the current directory.
  fs::create_symlink(TOV_BINARY, dir_ / "tov");
  Environment env = {{"VANTOV_CLOCK", "1991-01-05T14:07:36"}};
  testing_support::TmuxSession tmux({VANTOV_BINARY}, env, dir_, 80, 25);
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForText("VANTELO FOR TOV")) << tmux.Capture();
  const std::string pane = tmux.Capture();
  EXPECT_EQ(pane.rfind("┌──────", 0), 0u) << pane;
  EXPECT_NE(pane.find("├──────"), std::string::npos) << pane;
  EXPECT_NE(pane.find("│┌────"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Press ↑ or ↓ to move"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Command: INTSPEAKER  SBLASTER"), std::string::npos) << pane;

  // The highlight (black on grey) follows the arrow keys.
  auto highlighted = [&](const std::string& text) {
    const std::string colours = tmux.CaptureWithAttributes();
    const std::size_t at = colours.find(text);
    if (at == std::string::npos) return false;
    const std::size_t escape = colours.rfind('\x1b', at);
    return escape != std::string::npos && colours.substr(escape, at - escape).find("47") != std::string::npos;
  };
  EXPECT_TRUE(highlighted("Bell (voice file)")) << tmux.CaptureWithAttributes();
  EXPECT_FALSE(highlighted("Chime, three notes"));
  tmux.SendKeys({"Down"});
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return highlighted("Chime, three notes"); }))
      << tmux.CaptureWithAttributes();
  EXPECT_FALSE(highlighted("Bell (voice file)"));

  tmux.Resize(60, 20);
  EXPECT_TRUE(tmux.WaitForText("80 x 25")) << tmux.Capture();
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitForText("VANTELO FOR TOV")) << tmux.Capture();
  tmux.SendKeys({"Down"});
  EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return highlighted("Decaying drum"); }))
      << tmux.CaptureWithAttributes();

  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
  EXPECT_EQ(tmux.Query("#{alternate_on},#{cursor_flag}"), "0,1");
}

}  // namespace
