#pragma once
// Runs a built program as a child process and collects what it did: exit
// code, standard output and standard error. For whole-program tests.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  std::string program;                // path of the executable
  std::vector<std::string> args;      // without the program name
  // Variables set (or, with nullopt, removed) on top of this process's
  // environment.
  std::map<std::string, std::optional<std::string>> env;
  std::string working_dir;            // empty: the current directory
  std::string stdin_text;             // fed to standard input, then closed
};

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not exit normally (a signal)
  int signal = 0;
  std::string out;
  std::string err;
};

ProgramResult Run(const ProgramRun& run);

// tov on the headless host, with the given arguments, extra environment and
// working directory.
ProgramResult RunTov(const std::vector<std::string>& args,
                     std::map<std::string, std::optional<std::string>> env = {},
                     const std::string& working_dir = "");

// A fresh, empty directory under the system's temporary directory, removed
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file inside the directory and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole content of a file (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);

}  // namespace testing_support
