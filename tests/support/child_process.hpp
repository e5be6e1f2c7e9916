#pragma once
// Runs a built program as a child process for whole-program tests: its
// environment is this process's with some variables set or removed, its
// standard output and error go to files.
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

// Variables to set (a value) or remove (no value).
using Environment = std::map<std::string, std::optional<std::string>>;

inline std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const Environment& changes, const std::filesystem::path& out,
               const std::filesystem::path& err) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (changes.find(name) == changes.end()) env_text.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
      if (value) env_text.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // A program still running is asked to end (SIGTERM, so a server can remove
  // its socket and lock files), and killed if it has not ended a moment later.
  ~ChildProcess() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (WaitFor(std::chrono::seconds(3))) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0 && !exit_code_; }

  // The exit status (128 + signal for a killed program), or nothing when
  // the program is still running after `timeout`.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exit_code_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// (Not ProgramRun: run_program.hpp names its own request type so, and one
// name for two types in one test binary would break the one-definition rule.)
struct ChildRun {
  int exit_code = -1;  // -1: did not end in time (killed)
  std::string out;
  std::string err;
};

// Runs the program to its end (at most `timeout`), in `work_dir` for its output files.
inline ChildRun RunProgramToEnd(const std::vector<std::string>& argv, const Environment& changes,
                                const std::filesystem::path& work_dir,
                                std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto out = work_dir / "stdout.txt";
  const auto err = work_dir / "stderr.txt";
  ChildRun run;
  {
    ChildProcess child(argv, changes, out, err);
    if (!child.started()) return run;
    run.exit_code = child.WaitFor(timeout).value_or(-1);
  }
  run.out = ReadTextFile(out);
  run.err = ReadTextFile(err);
  return run;
}

// A fresh, empty directory for one test's files.
inline std::filesystem::path FreshDirectory(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("tov_test_" + std::to_string(::getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testing_support
