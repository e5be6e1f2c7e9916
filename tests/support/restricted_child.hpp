#pragma once
// Runs a piece of a test in a forked child with fewer rights than the test
// itself: as an unprivileged user (when the tests run as root, whom the
// permission bits do not stop) and with a limit on the size of the files it
// writes (a full disk, as far as the writer can tell). The child's answer
// comes back as text.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

struct ChildLimits {
  bool unprivileged = false;                      // drop to the user "nobody" when running as root
  std::optional<rlim_t> file_size_limit_bytes;    // RLIMIT_FSIZE
};

// The text `body` returned in the child, or nothing when the child failed.
inline std::optional<std::string> InRestrictedChild(const ChildLimits& limits, const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::close(fds[0]);
    if (limits.unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(2);
    if (limits.file_size_limit_bytes) {
      // Beyond the limit a write fails with EFBIG instead of killing the process.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*limits.file_size_limit_bytes, *limits.file_size_limit_bytes};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    }
    const std::string answer = body();
    std::size_t done = 0;
    while (done < answer.size()) {
      const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  std::array<char, 512> buffer{};
  for (ssize_t n; (n = ::read(fds[0], buffer.data(), buffer.size())) > 0;) answer.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return answer;
}

}  // namespace testing_support
