/*
 * Starts a program as a child process with its standard input, output and error on pipes, an
 * environment built from this process's own plus the requested changes, and an optional working
 * directory. Run writes all of stdin_text first and closes that pipe, then drains output and error
 * together until both reach end of file, and only then reaps the child for its exit code or
 * signal. RunTov wraps Run for the tov binary, while TempDir and ReadFileBytes give tests a
 * scratch directory and a way to read files back.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

// Copying environ into a map keeps one entry per name, emitted in sorted order; a change then
// overwrites a name or, with nullopt, erases it. For example, PATH=/bin plus {"PATH": nullopt}
// leaves no PATH. Entries without '=' are dropped.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) vars[name] = *value;
    else vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

void Pipe(std::array<int, 2>& fds) {
  // O_CLOEXEC keeps the unused pipe ends out of the executed program; the copies that dup2 makes
  // onto 0, 1 and 2 do not carry the flag.
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

ProgramResult Run(const ProgramRun& run) {
  std::array<int, 2> in{}, out{}, err{};
  Pipe(in);
  Pipe(out);
  Pipe(err);
  std::vector<std::string> argv_text{run.program};
  argv_text.insert(argv_text.end(), run.args.begin(), run.args.end());
  const std::vector<std::string> env_text = MergedEnvironment(run.env);
  std::vector<char*> argv, envp;
  // These pointers refer into argv_text and env_text, so both vectors must stay alive until
  // execve; building them before fork keeps allocation out of the child.
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Exit code 126 marks a failed chdir and 127 a failed execve.
    if (!run.working_dir.empty() && ::chdir(run.working_dir.c_str()) != 0) ::_exit(126);
    ::execve(run.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Standard input is written first; the programs under test read little of it.
  std::size_t written = 0;
  while (written < run.stdin_text.size()) {
    const ssize_t n = ::write(in[1], run.stdin_text.data() + written, run.stdin_text.size() - written);
    // A failed write stops the feeding, and the rest of stdin_text is not sent.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(in[1]);

  ProgramResult result;
  std::array<pollfd, 2> fds{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open_fds = 2;
  // Reading both pipes in one loop keeps a child that fills one pipe from blocking while only the
  // other is drained. End of file or a read error closes that stream, and its negative fd makes
  // poll skip the entry.
  while (open_fds > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // exit_code stays -1 and signal stays 0 unless the matching case holds.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ProgramResult RunTov(const std::vector<std::string>& args, std::map<std::string, std::optional<std::string>> env,
                     const std::string& working_dir) {
  // emplace keeps a TOV_HOST that the caller already set.
  env.emplace("TOV_HOST", "headless");
  return Run(ProgramRun{TOV_BINARY, args, std::move(env), working_dir, ""});
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tov_test_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the created directory's path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path p = std::filesystem::path(path_) / name;
  // Creates any subdirectories inside name, so "a/b.txt" first makes "a".
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
