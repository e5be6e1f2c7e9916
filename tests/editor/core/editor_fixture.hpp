#pragma once
// Runs the editor inside the test on a PC of its own, with two samples placed
// in memory and keys (and mouse motion) fed from a key script as the editor
// waits for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/config_record.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/session.hpp"
#include "editor/platform/keyboard.hpp"
#include "host/key_script.hpp"
#include "pc/pc.hpp"

namespace editor_testing {

// Feeds the script's keys and mouse motion whenever the program idles; ends
// the program (exit code 99) when the script is used up.
class ScriptHost : public pc::HostLink {
 public:
  void Service(pc::Pc&) override {}
  void Idle(pc::Pc& pc) override {
    if (pc.keyboard_controller().Busy()) return;
    if (next_ >= steps_.size()) throw pc::ProgramExit{99};
    const host::ScriptStep& step = steps_[next_++];
    if (const auto* key = std::get_if<host::ScriptKey>(&step)) pc.keyboard_controller().Press(key->stroke);
    if (const auto* mouse = std::get_if<host::ScriptMouse>(&step)) pc.mouse().AddMotion(mouse->mickeys);
  }
  bool ConsoleOut(std::span<const std::uint8_t>) override { return true; }
  void Beep(pc::Pc&) override { ++beeps; }
  void BeforeVideoModeSet(pc::Pc&, std::uint8_t mode) override { modes.push_back(mode); }
  void ProgramEnding(pc::Pc&, int) override {}

  void SetScript(const std::string& text) {
    host::KeyScript script = host::ParseKeyScript(text);
    ASSERT_TRUE(script.error.empty()) << script.error;
    steps_ = std::move(script.steps);
    next_ = 0;
  }
  bool script_done() const { return next_ >= steps_.size(); }

  int beeps = 0;
  std::vector<std::uint8_t> modes;

 private:
  std::vector<host::ScriptStep> steps_;
  std::size_t next_ = 0;
};

// Heap layout as start-up leaves it: driver copy, slot 0, slot 1, buffer.
inline constexpr std::uint16_t kFirstSampleSegment = 0x1000;
inline constexpr std::uint32_t kHeapOrigin = (kFirstSampleSegment - tov::kDriverParagraphs) * 16u;
inline constexpr std::uint32_t kMemoryTop = 0x9FFF0;

struct EditorFixture : ::testing::Test {
  EditorFixture() {
    config = tov::LoadConfigRecord();
    mouse_present = true;
  }

  // Places slot 0 and slot 1 one behind the other with the given bytes.
  void PlaceSamples(const std::vector<std::uint8_t>& upper, const std::vector<std::uint8_t>& lower,
                    std::uint16_t upper_rate = 11000, std::uint16_t lower_rate = 8000) {
    std::uint16_t segment = kFirstSampleSegment;
    const std::vector<std::uint8_t>* data[2] = {&upper, &lower};
    const std::uint16_t rates[2] = {upper_rate, lower_rate};
    const char* names[2] = {"UPPER.SND   ", "LOWER.SND   "};
    for (int s = 0; s < 2; ++s) {
      tov::SampleSlot& slot = heap.slot(s);
      slot = tov::SampleSlot{names[s], static_cast<std::int32_t>(data[s]->size()), segment, rates[s], 0};
      auto ram = machine.memory().Ram(slot.DataStart(), static_cast<std::uint32_t>(data[s]->size()) + 1);
      std::copy(data[s]->begin(), data[s]->end(), ram.begin());
      ram.back() = data[s]->empty() ? 0x80 : data[s]->back();  // the spare byte behind the sample
      segment = tov::NextParagraph(segment, slot.length);
    }
    heap.PlaceEmptyClipBuffer();
  }

  // Runs the editor on the script; it must end through File > Exit.
  void Run(const std::string& script) {
    host.SetScript(script);
    tov::RunEditor(session);
    EXPECT_TRUE(host.script_done());
  }

  std::uint8_t Pixel(int x, int y) { return machine.ega().PixelColour(x, y); }

  ScriptHost host;
  pc::Pc machine{host};
  tov::Session session{machine, kHeapOrigin, kMemoryTop};
  tov::KeyboardUnit& keyboard = session.keyboard;
  tov::ConfigRecord& config = session.config;
  tov::SampleHeap& heap = session.heap;
  tov::EditorState& state = session.state;
  tov::SoundEngine& engine = session.engine;
  bool& mouse_present = session.mouse_present;
  std::uint8_t& video_mode = session.video_mode;
};

// A sawtooth of `length` bytes.
inline std::vector<std::uint8_t> Ramp(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

}  // namespace editor_testing
