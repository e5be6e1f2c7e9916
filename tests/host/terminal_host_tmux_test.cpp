// The terminal host on a real terminal (tmux, UTF-8): text_demo's frame in
// Unicode box characters and colours, keys reaching the program, a resize
// below 80x25 and back, a started program getting the terminal, and the
// terminal's modes the same after the program ended, by Esc or by a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/support/child_process.hpp"
#include "tests/support/tmux_session.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxSession;

// The process running in the pane under its /bin/sh.
pid_t ProgramPid(TmuxSession& tmux) {
  const std::string shell = tmux.Query("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  pid_t pid = 0;
  children >> pid;
  return pid;
}

class TerminalTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  }
  fs::path dir_ = testing_support::FreshDirectory("terminal_tmux");
  testing_support::Environment env_ = {{"TEXT_DEMO_HOST", std::nullopt}, {"TEXT_DEMO_CLOCK", "1991-01-05T14:07:36"}};
};

TEST_F(TerminalTmuxTest, DrawsTheScreenTakesKeysSurvivesResizesAndRestoresTheTerminal) {
  TmuxSession tmux({TOV_TEXT_DEMO}, env_, dir_, 90, 28);
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForText("TEXT DEMO")) << tmux.Capture();
  const std::string pane = tmux.Capture();
  EXPECT_EQ(pane.rfind("┌──────", 0), 0u) << pane;
  EXPECT_NE(pane.find("│                             TEXT DEMO ↑↓←→ ░▒▓"), std::string::npos) << pane;
  EXPECT_NE(pane.find("└──────"), std::string::npos);
  EXPECT_NE(pane.find("┘"), std::string::npos);
  // Colours: the title's cyan on blue, the text's bright yellow on blue.
  const std::string colours = tmux.CaptureWithAttributes();
  EXPECT_NE(colours.find("TEXT DEMO"), std::string::npos);
  EXPECT_NE(colours.find("44m"), std::string::npos) << colours;  // blue background
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "1");

  const struct {
    const char* key;
    const char* shown;
  } keys[] = {{"Up", "Key: 4800"},  {"PPage", "Key: 4900"}, {"End", "Key: 4F00"},  {"F1", "Key: 3B00"},
              {"F10", "Key: 4400"}, {"M-s", "Key: 1F00"},   {"C-Right", "Key: 7400"}, {"DC", "Key: 5300"},
              {"x", "Key: 2D78"},   {"M-]", "Key: 1B00"},
              {"IC", "Insert: on"}};
  for (const auto& k : keys) {
    tmux.SendKeys({k.key});
    EXPECT_TRUE(tmux.WaitForText(k.shown, std::chrono::seconds(5))) << k.key << "\n" << tmux.Capture();
  }
  // The cursor sits where the program put it, as a block while Insert is on.
  EXPECT_EQ(tmux.Query("#{cursor_x},#{cursor_y},#{cursor_flag}"), "9,4,1");

  tmux.Resize(70, 20);
  EXPECT_TRUE(tmux.WaitForText("needs a terminal of at least 80 x 25 characters")) << tmux.Capture();
  tmux.SendKeys({"y"});
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitForText("Key: 1579")) << tmux.Capture();  // the key typed meanwhile was taken
  EXPECT_EQ(tmux.Capture().rfind("┌──────", 0), 0u);

  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_FALSE(tmux.ModesBefore().empty());
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
  EXPECT_EQ(tmux.Query("#{alternate_on},#{cursor_flag}"), "0,1");
}

TEST_F(TerminalTmuxTest, AProgramThatShowsNoScreenPrintsOnTheTerminal) {
  TmuxSession tmux({TOV_TEXT_DEMO, "--console"}, env_, dir_);
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_NE(tmux.Capture().find("A line on the console, über no screen."), std::string::npos) << tmux.Capture();
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
}

TEST_F(TerminalTmuxTest, AStartedProgramGetsTheTerminalAndTheScreenComesBack) {
  const fs::path child = dir_ / "child.sh";
  std::ofstream(child) << "#!/bin/sh\necho 'child has the terminal'\nread line\nexit 4\n";
  fs::permissions(child, fs::perms::owner_all);
  env_["TEXT_DEMO_CHILD"] = child.string();
  TmuxSession tmux({TOV_TEXT_DEMO}, env_, dir_);
  ASSERT_TRUE(tmux.WaitForText("TEXT DEMO"));
  tmux.SendKeys({"R"});
  ASSERT_TRUE(tmux.WaitForText("child has the terminal")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("TEXT DEMO"), std::string::npos);  // the shell's screen is put away
  tmux.SendText("typed to the child");
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(tmux.WaitForText("Child ended: code 4")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("TEXT DEMO"), std::string::npos);
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
}

TEST_F(TerminalTmuxTest, ASignalEndsTheProgramWithTheTerminalRestored) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    TmuxSession tmux({TOV_TEXT_DEMO}, env_, dir_ / std::to_string(signal_number));
    ASSERT_TRUE(tmux.WaitForText("TEXT DEMO"));
    const pid_t pid = ProgramPid(tmux);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal_number), 0);
    EXPECT_EQ(tmux.WaitForExit(), 128 + signal_number);  // ended by the signal, as the shell reports it
    EXPECT_EQ(tmux.ModesAfter(), tmux.ModesBefore());
    EXPECT_EQ(tmux.Query("#{alternate_on},#{cursor_flag}"), "0,1");
  }
}

}  // namespace
