#pragma once
// A private X server (Xvfb) on a display number nobody uses, for tests that
// open real windows and type at them with xdotool. The server ends with the
// object.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace testing_support {

class PrivateXServer {
 public:
  explicit PrivateXServer(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    for (int n = 90; n < 140 && !server_; ++n) {
      const fs::path socket = WithNumber("/tmp/.X11-unix/X", n);
      if (fs::exists(socket) || fs::exists(WithNumber("/tmp/.X", n) + "-lock")) continue;
      auto server = std::make_unique<ChildProcess>(
          std::vector<std::string>{kXvfb, WithNumber(":", n), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
          Environment{}, dir / "xvfb.out", dir / "xvfb.err");
      if (!server->started()) continue;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(socket) && server->running() && std::chrono::steady_clock::now() < deadline) {
        server->WaitFor(std::chrono::milliseconds(50));
      }
      // Two tests may start a server on the same free number at once; the
      // display is ours only if the lock file names our server.
      if (fs::exists(socket) && server->running() && LockHolder(n) == server->pid()) {
        display_ = WithNumber(":", n);
        server_ = std::move(server);
      }
    }
  }
  static bool Installed() { return std::filesystem::exists(kXvfb); }

  // Text and a number, built by appending: g++ 12 reports a false -Wrestrict
  // at -O3 for a literal put in front of a temporary string.
  static std::string WithNumber(std::string text, int n) { return text.append(std::to_string(n)); }

  // The process id that the X server wrote into its lock file, or -1.
  static pid_t LockHolder(int display_number) {
    std::ifstream lock(WithNumber("/tmp/.X", display_number) + "-lock");
    long pid = -1;
    if (!(lock >> pid)) return -1;
    return static_cast<pid_t>(pid);
  }
  const std::string& display() const { return display_; }  // empty when no server could start

  static constexpr const char* kXvfb = "/usr/bin/Xvfb";

 private:
  std::string display_;
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace testing_support
