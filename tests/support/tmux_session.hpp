#pragma once
// A program running in a real terminal: a private tmux server (its own
// socket, no user configuration) with one pane of a given size, a UTF-8
// locale and TERM=tmux-256color. Tests send keys, read the pane's text,
// resize it, and after the program's end read its exit code and compare the
// terminal's modes (stty -g) before and after it ran.
//
//   TmuxSession tmux({binary}, {{"VAR", "value"}}, dir, 80, 25);
//   ASSERT_TRUE(tmux.WaitForText("TITLE"));
//   tmux.SendKeys({"Down", "Enter"});        // tmux key names: Up, Escape, M-s, C-Right, F1, IC
//   tmux.Resize(70, 20);
//   std::optional<int> code = tmux.WaitForExit();
//   EXPECT_EQ(tmux.ModesBefore(), tmux.ModesAfter());
//
// The pane runs "/bin/sh -c" around the program only to record the modes and
// the exit code; the program itself gets its arguments as given.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.hpp"

namespace testing_support {

class TmuxSession {
 public:
  using Clock = std::chrono::steady_clock;

  static bool Available() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      if (std::filesystem::exists(std::filesystem::path(dir) / "tmux")) return true;
    }
    return false;
  }

  // Starts `argv` in `work_dir` with `env` added to this process's
  // environment, in a pane of `columns` x `rows`.
  TmuxSession(const std::vector<std::string>& argv, const Environment& env, const std::filesystem::path& work_dir,
              int columns = 80, int rows = 25)
      : dir_(work_dir / "tmux") {
    std::filesystem::create_directories(dir_);
    socket_ = (dir_ / "socket").string();
    {
      std::ofstream config(dir_ / "tmux.conf");
      config << "set -g default-terminal tmux-256color\nset -g escape-time 0\nset -g status off\n"
             << "set -g history-limit 0\n";
    }
    std::vector<std::string> command = {"tmux", "-S", socket_, "-f", (dir_ / "tmux.conf").string(), "new-session",
                                        "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
                                        "-c", work_dir.string()};
    for (const auto& [name, value] : env) {
      if (value) command.insert(command.end(), {"-e", name + "=" + *value});
    }
    // $0 is the session's directory; "$@" is the program and its arguments.
    command.insert(command.end(), {"/bin/sh", "-c",
                                   "stty -g > \"$0/modes.before\"; \"$@\"; echo $? > \"$0/exit.tmp\"; "
                                   "stty -g > \"$0/modes.after\"; mv \"$0/exit.tmp\" \"$0/exit.code\"; exec sleep 600",
                                   dir_.string()});
    command.insert(command.end(), argv.begin(), argv.end());
    started_ = Tmux(command);
  }

  ~TmuxSession() { Tmux({"tmux", "-S", socket_, "kill-server"}); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }

  void SendKeys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      Tmux({"tmux", "-S", socket_, "send-keys", "-t", "0", key});
      // One at a time, as a typist: an Esc followed at once by a letter
      // would be an Alt key.
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
  }
  void SendText(const std::string& text) { Tmux({"tmux", "-S", socket_, "send-keys", "-t", "0", "-l", text}); }

  // The pane's text, one line per row, as the terminal shows it (UTF-8).
  std::string Capture() { return TmuxOutput({"tmux", "-S", socket_, "capture-pane", "-p", "-t", "0"}); }
  // The same with the colours and attributes as escape sequences.
  std::string CaptureWithAttributes() {
    return TmuxOutput({"tmux", "-S", socket_, "capture-pane", "-p", "-e", "-t", "0"});
  }
  // A tmux format about the pane, for example "#{cursor_x} #{cursor_y} #{cursor_flag} #{alternate_on}".
  std::string Query(const std::string& format) {
    std::string out = TmuxOutput({"tmux", "-S", socket_, "display-message", "-p", "-t", "0", format});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  void Resize(int columns, int rows) {
    Tmux({"tmux", "-S", socket_, "resize-window", "-t", "0", "-x", std::to_string(columns), "-y",
          std::to_string(rows)});
  }

  // Waits until the pane's text satisfies `ready`; false after `timeout`.
  bool WaitUntil(const std::function<bool(const std::string&)>& ready,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      if (ready(Capture())) return true;
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return WaitUntil([&text](const std::string& pane) { return pane.find(text) != std::string::npos; }, timeout);
  }

  // The program's exit status once it has ended (nothing after `timeout`).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      if (std::filesystem::exists(dir_ / "exit.code")) return std::stoi(ReadTextFile(dir_ / "exit.code"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  // The terminal's modes (stty -g) before the program started and after it ended.
  std::string ModesBefore() const { return ReadTextFile(dir_ / "modes.before"); }
  std::string ModesAfter() const { return ReadTextFile(dir_ / "modes.after"); }

 private:
  bool Tmux(const std::vector<std::string>& command) {
    const ChildRun run = RunProgramToEnd(ResolvedCommand(command), Locale(), dir_, std::chrono::seconds(10));
    return run.exit_code == 0;
  }
  std::string TmuxOutput(const std::vector<std::string>& command) {
    return RunProgramToEnd(ResolvedCommand(command), Locale(), dir_, std::chrono::seconds(10)).out;
  }
  static std::vector<std::string> ResolvedCommand(std::vector<std::string> command) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      const auto path = std::filesystem::path(dir) / command.front();
      if (std::filesystem::exists(path)) {
        command.front() = path.string();
        break;
      }
    }
    return command;
  }
  static Environment Locale() { return {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"TMUX", std::nullopt}}; }

  std::filesystem::path dir_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace testing_support
