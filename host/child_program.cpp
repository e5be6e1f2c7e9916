/*
 * Runs a child program for the emulated DOS exec service and waits for it to end. RunChildAndWait
 * builds an argument vector from the path and arguments and lets SpawnSettings set the child's
 * output redirection and signal state. InterruptsIgnored shields this process from SIGINT and
 * SIGQUIT while the child runs. The result is folded into a ChildOutcome holding a DOS error, an
 * exit status and a terminating signal. Both helper objects undo their setup in their destructors.
 */
#include "child_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace host {
namespace {

// ENOENT and ENOTDIR give 2, EACCES and EPERM give 5, ENOEXEC gives 11, and any other errno gives
// 8.
std::uint16_t DosErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return 2;
    case EACCES:
    case EPERM: return 5;
    case ENOEXEC: return 11;
    default: return 8;
  }
}

// Ignores Ctrl-C and Ctrl-\ from the terminal while the child runs (the
// child decides what they mean), and puts the old handling back afterwards.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    // The destructor restores the saved actions, so the object must live until the wait ends.
    // Copying is deleted so the restore happens only once.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &saved_int_);
    ::sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~InterruptsIgnored() {
    ::sigaction(SIGINT, &saved_int_, nullptr);
    ::sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

class SpawnSettings {
 public:
  explicit SpawnSettings(bool output_to_null) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    if (output_to_null) {
      posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      // File actions run in order, so the open must come first; standard error then becomes a copy
      // of the new standard output.
      posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    }
    // The child starts with the default handling of every signal and none blocked.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

}  // namespace

pc::ChildOutcome RunChildAndWait(const pc::ChildProgram& program) {
  // An empty path returns DOS error 2 without trying to spawn.
  if (program.path.empty()) return pc::ChildOutcome{2, 0, 0};
  std::vector<std::string> texts;
  texts.push_back(program.path);
  texts.insert(texts.end(), program.args.begin(), program.args.end());
  std::vector<char*> argv;
  // argv points into the strings held by texts, so texts must stay unchanged until posix_spawn has
  // returned.
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  const SpawnSettings settings(program.output_to_null);
  // It is set up before the spawn, so a Ctrl-C typed as the child starts is already ignored here.
  const InterruptsIgnored interrupts_ignored;
  pid_t child = 0;
  // posix_spawn, not posix_spawnp: the path is taken as it is, never looked
  // for along PATH; no shell sees the arguments.
  const int failed = ::posix_spawn(&child, program.path.c_str(), settings.actions(), settings.attributes(),
                                   argv.data(), environ);
  // posix_spawn returns its error number directly instead of setting errno.
  if (failed != 0) return pc::ChildOutcome{DosErrorOf(failed), 0, 0};
  int status = 0;
  // The wait is retried when a signal interrupts it; any other failure returns all zeros, the same
  // as a clean exit.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return pc::ChildOutcome{0, 0, 0};
  }
  // A signalled child reports its signal with exit status 0; otherwise the low eight bits of the
  // child's exit status are returned.
  if (WIFSIGNALED(status)) return pc::ChildOutcome{0, 0, WTERMSIG(status)};
  return pc::ChildOutcome{0, WEXITSTATUS(status), 0};
}

}  // namespace host
