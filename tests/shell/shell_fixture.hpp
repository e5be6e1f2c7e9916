#pragma once
// A shell on the fake machine in a fresh directory of its own, which is the
// current directory for the test: an executable stand-in "tov" and whatever
// sound and data files the test writes.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "shell/shell.hpp"
#include "tests/shell/fake_machine.hpp"

namespace shell_test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    start_ = std::filesystem::current_path();
    // Short, so that paths shown on the screen fit in a row.
    const std::string test_name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = std::filesystem::temp_directory_path() /
           ("vt" + std::to_string(::getpid()) + "_" + std::to_string(std::hash<std::string>()(test_name) % 100000));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    Write("tov", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions("tov", std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    std::filesystem::remove_all(dir_);
  }

  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Sets the file's time stamp to a local date and time.
  static void Stamp(const std::filesystem::path& path, int year, int month, int day, int hour, int minute,
                    int second) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const time_t when = ::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }

  // The shell, started as the program would start it from the current directory.
  vantov::Shell& Start(vantov::ShellEnvironment environment = {}) {
    const auto files = vantov::LocateShellFiles(environment);
    EXPECT_TRUE(files.has_value());
    vantov::ShellSettings settings;
    if (files->defaults_found) {
      vantov::ApplyDefaultsLines(vantov::SplitLines(*vantov::ReadWholeFile(files->defaults_path), 79), settings);
    }
    shell_ = std::make_unique<vantov::Shell>(machine, environment, *files, settings);
    shell_->BuildMainScreen();
    shell_->Redraw();
    return *shell_;
  }
  // Handles the queued keys one by one, redrawing after each, as the main loop does.
  bool Keys(std::initializer_list<std::uint16_t> words) {
    machine.Type(words);
    bool going = true;
    while (!machine.keys.empty() && going) {
      going = shell_->HandleKey();
      shell_->Redraw();
    }
    return going;
  }
  std::string ListRow(int row) { return machine.Text(4, row, 34); }

  FakeMachine machine;
  std::unique_ptr<vantov::Shell> shell_;
  std::filesystem::path dir_;
  std::filesystem::path start_;
};

}  // namespace shell_test
