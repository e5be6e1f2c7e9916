#pragma once
// Runs a built program as a user would: standard input from a text, standard
// output and error captured, extra environment variables, a working
// directory, and optionally a limit on the size of files it may write.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace config_test {

struct ProgramRun {
  std::vector<std::string> args;  // program path first
  std::string input;
  std::filesystem::path directory;  // working directory, also holds the captured streams
  std::map<std::string, std::string> environment;
  std::optional<rlim_t> file_size_limit_bytes;
  bool output_to_full_device = false;  // standard output is /dev/full: every write fails
};

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ProgramResult RunProgram(const ProgramRun& run) {
  const auto streams = run.directory / ".streams";
  std::filesystem::create_directories(streams);
  const auto in_path = streams / "in", out_path = streams / "out", err_path = streams / "err";
  std::ofstream(in_path, std::ios::binary) << run.input;

  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = run.output_to_full_device ? ::open("/dev/full", O_WRONLY)
                                              : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    if (::chdir(run.directory.c_str()) != 0) ::_exit(127);
    for (const auto& [name, value] : run.environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (run.file_size_limit_bytes) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*run.file_size_limit_bytes, *run.file_size_limit_bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ProgramResult result;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  std::filesystem::remove_all(streams);
  return result;
}

}  // namespace config_test
