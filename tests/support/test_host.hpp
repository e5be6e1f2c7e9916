#pragma once
// A host for unit tests: records console output and beeps, and delivers keys
// that a test queues when the program next waits.
#include <cstdint>
#include <deque>
#include <string>

#include "pc/pc.hpp"

namespace testing_support {

class TestHost : public pc::HostLink {
 public:
  void Service(pc::Pc&) override { ++services; }
  void Idle(pc::Pc& pc) override {
    ++idles;
    if (!keys.empty() && !pc.keyboard_controller().Busy()) {
      pc.keyboard_controller().Press(keys.front());
      keys.pop_front();
    } else if (keys.empty() && !pc.keyboard_controller().Busy()) {
      throw pc::ProgramExit{99};  // the test forgot a key: end instead of hanging
    }
  }
  void ConsoleOut(std::span<const std::uint8_t> text) override { console.append(text.begin(), text.end()); }
  void Beep(pc::Pc&) override { ++beeps; }
  void BeforeVideoModeSet(pc::Pc&, std::uint8_t mode) override { modes.push_back(static_cast<char>(mode)); }
  void ProgramEnding(pc::Pc&, int code) override { ended_with = code; }

  std::deque<pc::KeyStroke> keys;
  std::string console;
  std::string modes;
  int beeps = 0;
  int idles = 0;
  int services = 0;
  int ended_with = -1;
};

}  // namespace testing_support
