// Player mode under the window host, started from a terminal: no window
// opens, the sound goes to SDL's audio (here its "disk" driver, paced in real
// time), and a key typed on the terminal stops the playback.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TEST(PlayerModeTerminal, AKeyOnTheTerminalStopsPlaybackUnderTheWindowHost) {
  const fs::path out = fs::temp_directory_path() / ("tov_pty_" + std::to_string(::getpid()) + ".raw");
  const std::string sample = std::string(TOV_SOURCE_DIR) + "/examples/DEMO.SND";
  const auto start = Clock::now();
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::unsetenv("TOV_HOST");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // DEMO.SND at 2000 Hz plays for more than six seconds.
    ::execl(TOV_BINARY, "tov", sample.c_str(), "/P2000", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_EQ(::write(terminal, "x", 1), 1);
  int status = 0;
  // Drain the terminal so that the program never blocks on its output.
  char buffer[256];
  ::fcntl(terminal, F_SETFL, ::fcntl(terminal, F_GETFL) | O_NONBLOCK);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (Clock::now() - start > std::chrono::seconds(20)) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the key did not stop the playback";
    }
    (void)!::read(terminal, buffer, sizeof buffer);
  }
  ::close(terminal);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(seconds, 4.0);  // far shorter than the whole sample
  // Real-time pacing: the sound written up to the key covers about the time
  // that passed (16-bit mono at 44100 Hz), never the whole sample at once.
  std::error_code ec;
  const auto bytes = fs::file_size(out, ec);
  ASSERT_FALSE(ec);
  const double sound_seconds = static_cast<double>(bytes) / (2 * 44100.0);
  EXPECT_GT(sound_seconds, 0.3);
  EXPECT_LT(sound_seconds, 4.0);
  fs::remove(out, ec);
}

}  // namespace
