#pragma once
// A machine for the shell's unit tests: an in-memory text buffer, queued
// keys, a clock that moves on a hundredth of a second at every idle call, and records of tones, console output and started programs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/console.hpp"
#include "shell/machine.hpp"

namespace shell_test {

// A plain key, and an extended key by its scan code.
inline std::uint16_t Key(char c) { return static_cast<std::uint8_t>(c); }
inline std::uint16_t Ext(std::uint8_t scan) { return static_cast<std::uint16_t>(scan << 8); }
inline constexpr std::uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                              kDown = 0x50, kPgDn = 0x51, kDel = 0x53, kCtrlLeft = 0x73, kCtrlRight = 0x74,
                              kCtrlEnd = 0x75;
inline constexpr std::uint8_t kAltS = 0x1F, kAltI = 0x17, kAltE = 0x12, kAltP = 0x19, kAltA = 0x1E;

class FakeMachine : public vantov::Machine {
 public:
  bool Monochrome() override { return mono; }
  std::span<std::uint8_t, vantov::kScreenBytes> TextBuffer() override { return screen; }
  void SetCursorPosition(int column, int row) override {
    cursor_column = column;
    cursor_row = row;
  }
  int CursorRow() override { return cursor_row; }
  void SetCursorType(std::uint8_t start, std::uint8_t end) override {
    cursor_start = start;
    cursor_end = end;
  }
  bool KeyWaiting() override { return idle_polls_left == 0 && !keys.empty(); }
  void Idle() override {
    ++clock_hundredths;
    if (idle_polls_left > 0) {
      --idle_polls_left;
      return;
    }
    if (keys.empty() && ++empty_polls > 1'000'000) {
      throw std::runtime_error("the shell waits for a key the test did not give");
    }
  }
  std::uint16_t ReadKey() override {
    if (on_read_key) on_read_key();
    if (keys.empty()) throw std::runtime_error("the shell reads a key the test did not give");
    const std::uint16_t key = keys.front();
    keys.pop_front();
    idle_polls_left = idle_polls_per_key;
    return key;
  }
  bool InsertOn() override { return insert_on; }
  vantov::DosDateTime Now() override {
    vantov::DosDateTime now = start_time;
    long total = (now.hour * 3600L + now.minute * 60L + now.second) * 100 + clock_hundredths;
    now.hundredths = static_cast<int>(total % 100);
    total /= 100;
    now.second = static_cast<int>(total % 60);
    now.minute = static_cast<int>(total / 60 % 60);
    now.hour = static_cast<int>(total / 3600 % 24);
    return now;
  }
  void Tone(int frequency_hz, int duration_ms) override { tones.push_back({frequency_hz, duration_ms}); }
  void ConsoleOut(std::string_view text) override { console.append(text); }
  void RunProgram(const vantov::ProgramLaunch& launch) override {
    launches.push_back(launch);
    launch_dirs.push_back(std::filesystem::current_path().string());
  }

  void Type(std::initializer_list<std::uint16_t> words) { keys.insert(keys.end(), words); }
  void TypeText(std::string_view text) {
    for (const char c : text) keys.push_back(Key(c));
  }
  // The characters of a row (1-based) from `column`, `count` of them.
  std::string Text(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(screen[Offset(column + i, row)]));
    return text;
  }
  std::uint8_t Attribute(int column, int row) const { return screen[Offset(column, row) + 1]; }
  std::uint8_t Char(int column, int row) const { return screen[Offset(column, row)]; }
  int beeps() const {
    return static_cast<int>(std::count_if(tones.begin(), tones.end(), [](const auto& t) { return t.first == 528; }));
  }

  std::array<std::uint8_t, vantov::kScreenBytes> screen{};
  bool mono = false;
  bool insert_on = false;
  int cursor_column = 1, cursor_row = 1;
  std::uint8_t cursor_start = 6, cursor_end = 7;
  std::deque<std::uint16_t> keys;
  long clock_hundredths = 0;
  long empty_polls = 0;
  // Idle calls that find no key after each key read (time for the idle step).
  int idle_polls_per_key = 0;
  int idle_polls_left = 0;
  vantov::DosDateTime start_time{1991, 1, 5, 6, 14, 7, 36, 50};
  std::vector<std::pair<int, int>> tones;
  std::string console;
  std::vector<vantov::ProgramLaunch> launches;
  std::vector<std::string> launch_dirs;
  // Called before each key is read: a test looks at the screen there.
  std::function<void()> on_read_key;

 private:
  static std::size_t Offset(int column, int row) {
    return static_cast<std::size_t>(((row - 1) * vantov::kScreenColumns + column - 1) * 2);
  }
};

}  // namespace shell_test
