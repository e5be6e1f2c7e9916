#pragma once
// A host for unit tests: records console output and beeps, and delivers keys
// that a test queues when the program next waits.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "pc/pc.hpp"

namespace testing_support {

class TestHost : public pc::HostLink {
 public:
  void Service(pc::Pc& pc) override {
    ++services;
    while (!timed_keys.empty() && pc.Now() >= timed_keys.front().first) {
      pc.keyboard_controller().Press(timed_keys.front().second);
      timed_keys.pop_front();
    }
  }
  void Idle(pc::Pc& pc) override {
    ++idles;
    if (!keys.empty() && !pc.keyboard_controller().Busy()) {
      pc.keyboard_controller().Press(keys.front());
      keys.pop_front();
    } else if (keys.empty() && !pc.keyboard_controller().Busy()) {
      throw pc::ProgramExit{99};  // the test forgot a key: end instead of hanging
    }
  }
  bool ConsoleOut(std::span<const std::uint8_t> text) override {
    console.append(text.begin(), text.end());
    return true;
  }
  void Beep(pc::Pc&) override { ++beeps; }
  void BeforeVideoModeSet(pc::Pc&, std::uint8_t mode) override { modes.push_back(static_cast<char>(mode)); }
  void ProgramEnding(pc::Pc&, int code) override { ended_with = code; }
  bool WantsAudio() const override { return want_audio; }
  void AudioOut(pc::Pc&, std::span<const std::int16_t> samples) override {
    audio.insert(audio.end(), samples.begin(), samples.end());
  }
  void OpenAudioInput(pc::Pc&) override { ++inputs_opened; }
  void ReadAudioInput(pc::Pc&, std::span<std::int16_t> samples) override {
    for (std::int16_t& s : samples) s = audio_in_pos < audio_in.size() ? audio_in[audio_in_pos++] : 0;
  }
  void CloseAudioInput(pc::Pc&) override { ++inputs_closed; }

  std::deque<pc::KeyStroke> keys;
  // Keys pressed during service turns once the clock reaches their time.
  std::deque<std::pair<std::uint64_t, pc::KeyStroke>> timed_keys;
  bool want_audio = false;
  std::vector<std::int16_t> audio;      // everything the PC rendered
  std::vector<std::int16_t> audio_in;   // the card's line in
  std::size_t audio_in_pos = 0;
  int inputs_opened = 0;
  int inputs_closed = 0;
  std::string console;
  std::string modes;
  int beeps = 0;
  int idles = 0;
  int services = 0;
  int ended_with = -1;
};

}  // namespace testing_support
