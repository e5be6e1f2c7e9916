#pragma once
// The 8253/8254 programmable interval timer (ports 40h..43h) and system
// control port B (61h) with the speaker behind it.
//
// Channel 0 drives IRQ 0: in modes 2 and 3 it raises the line once every
// `count` input clocks (65536 for a count of 0), starting when the count is
// complete; a control word for the channel stops it until a new count is
// written. Channel 2 drives the speaker: mode 0 (interrupt on terminal count)
// sets its output low when the count is written and high `count` clocks later
// (each write reloads it: the speaker pulse), mode 3 is a square wave of
// period `count` while the gate is open. Channel 1 (memory refresh) is not
// modelled.
//
// Port 61h: bit 0 gates channel 2, bit 1 passes its output to the speaker,
// bit 7 acknowledges the keyboard (stored only); reads also show channel 2's
// output in bit 5. The speaker cone is pushed while bit 1 and channel 2's
// output are both high (level 1) and rests otherwise (level 0).
#include <cstdint>

#include "hardware.hpp"

#include "audio_mixer.hpp"
#include "port_bus.hpp"
#include "scheduler.hpp"

namespace pc {

class Pic;

class Pit final : public PortDevice, public LevelSource {
 public:
  static constexpr std::uint16_t kChannel0Port = kTimerChannel0Port;
  static constexpr std::uint16_t kChannel2Port = kTimerChannel2Port;
  static constexpr std::uint16_t kControlPort = kTimerControlPort;
  static constexpr std::uint16_t kPortB = pc::kPortB;
  static constexpr int kIrq = 0;

  Pit(Scheduler& scheduler, Pic& pic, AudioMixer& mixer);

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;
  void RenderTo(std::uint64_t now_ticks) override;

  // Input clocks between two IRQ 0 requests while channel 0 runs; 0 when stopped.
  std::uint32_t Channel0PeriodTicks() const { return channel0_running_ ? EffectiveCount(channels_[0]) : 0; }
  std::uint8_t Channel2Mode() const { return channels_[2].mode; }
  std::uint32_t Channel2Count() const { return EffectiveCount(channels_[2]); }
  std::uint8_t PortB() const { return port_b_; }
  // Channel 2's output at `when_ticks` (not earlier than its last programming).
  bool Channel2Output(std::uint64_t when_ticks) const;
  LevelChannel& speaker() { return speaker_; }

 private:
  struct Channel {
    std::uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    std::uint8_t mode = 0;
    std::uint16_t count = 0;
    bool low_byte_next = true;  // for access 3
    bool loaded = false;        // a complete count was written since the control word
    std::uint64_t load_ticks = 0;
    std::uint8_t read_low_next = 1;
  };
  static std::uint32_t EffectiveCount(const Channel& c) { return c.count == 0 ? 0x10000u : c.count; }
  void WriteControl(std::uint8_t value);
  void WriteCount(int index, std::uint8_t value);
  void CountLoaded(int index);
  std::uint8_t ReadCount(int index);
  void Tick0();
  // The next time after `after` at which channel 2's output changes, or kNever.
  std::uint64_t NextChannel2Edge(std::uint64_t after) const;
  float SpeakerLevel(std::uint64_t when_ticks) const;
  // Enters the speaker's changes up to now, then its level after a state change.
  void SpeakerChanged();

  Scheduler& scheduler_;
  Pic& pic_;
  LevelChannel& speaker_;
  Channel channels_[3]{};
  bool channel0_running_ = false;
  Scheduler::EventId tick_event_;
  std::uint8_t port_b_ = 0;
  std::uint64_t gate_opened_ticks_ = 0;  // when port 61h bit 0 last went high
  std::uint64_t next_tick_ticks_ = 0;
  // EffectiveCount(channels_[0]), kept with every write of its count.
  std::uint32_t tick_period_ = 0x10000;
  std::uint64_t rendered_ticks_ = 0;
};

}  // namespace pc
