/*
 * Models the interval timer and port 61h. Port writes update the per-channel state. A scheduler
 * event raises IRQ 0 once per channel 0 period. Channel 2's output becomes level changes on the
 * speaker channel, entered lazily: RenderTo enters every edge between rendered_ticks_ and a given
 * time. Each state change first renders up to now under the old state. SpeakerChanged then records
 * the new level and moves rendered_ticks_ to now.
 */
#include "timer.hpp"

#include <algorithm>

#include "pic.hpp"

namespace pc {
namespace {
constexpr std::uint8_t kGateBit = 0x01;
constexpr std::uint8_t kSpeakerDataBit = 0x02;
constexpr std::uint8_t kOutput2Bit = 0x20;
}  // namespace

Pit::Pit(Scheduler& scheduler, Pic& pic, AudioMixer& mixer)
    : scheduler_(scheduler),
      pic_(pic),
      speaker_(mixer.AddChannel(MakeSpeakerConeFilter(double{kAudioRateHz} * kSpeakerOversampling), this,
                                kSpeakerOversampling)),
      tick_event_(scheduler.AddEvent<&Pit::Tick0>(*this)) {}

void Pit::Out8(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kControlPort:
      WriteControl(value);
      break;
    case kPortB: {
      RenderTo(scheduler_.Now());
      // Rendering happens before port_b_ changes, so earlier edges keep the old gate and data
      // bits. The gate time is taken only when bit 0 goes from 0 to 1, so rewriting an open gate
      // does not restart the square wave.
      if ((value & kGateBit) != 0 && (port_b_ & kGateBit) == 0) gate_opened_ticks_ = scheduler_.Now();
      port_b_ = value;
      SpeakerChanged();
      break;
    }
    default:
      if (port >= kChannel0Port && port <= kChannel2Port) WriteCount(port - kChannel0Port, value);
      break;
  }
}

std::uint8_t Pit::In8(std::uint16_t port) {
  if (port == kPortB) {
    const bool out2 = Channel2Output(scheduler_.Now());
    return static_cast<std::uint8_t>((port_b_ & ~kOutput2Bit) | (out2 ? kOutput2Bit : 0));
  }
  if (port >= kChannel0Port && port <= kChannel2Port) return ReadCount(port - kChannel0Port);
  return 0xFF;
}

void Pit::WriteControl(std::uint8_t value) {
  const int index = value >> 6;
  if (index == 3) return;  // read-back command of the 8254: not used
  const std::uint8_t access = (value >> 4) & 3;
  if (access == 0) return;  // counter latch: reads already see the running count
  Channel& c = channels_[index];
  // Channel 2's edges up to now belong to its old mode and count, so they are entered before the
  // control word replaces them.
  if (index == 2) RenderTo(scheduler_.Now());
  c.access = access;
  c.mode = (value >> 1) & 7;
  if (c.mode > 5) c.mode -= 4;  // modes 6 and 7 are modes 2 and 3
  c.low_byte_next = true;
  c.read_low_next = 1;
  // With loaded cleared, channel 2's output and NextChannel2Edge act as if no count was written,
  // and count reads show the full count, until a complete new count arrives.
  c.loaded = false;
  if (index == 0) {
    channel0_running_ = false;
    scheduler_.Disarm(tick_event_);
  }
  if (index == 2) SpeakerChanged();
}

void Pit::WriteCount(int index, std::uint8_t value) {
  // The speaker's changes under the old count come first.
  if (index == 2) RenderTo(scheduler_.Now());
  Channel& c = channels_[index];
  switch (c.access) {
    case 1:
      c.count = value;
      break;
    case 2:
      c.count = static_cast<std::uint16_t>(value << 8);
      break;
    default:
      // With access 3, the low byte only updates count, and CountLoaded waits for the high byte:
      // 9Ch and then 2Eh loads 2E9Ch.
      if (c.low_byte_next) {
        c.count = static_cast<std::uint16_t>((c.count & 0xFF00) | value);
        c.low_byte_next = false;
        if (index == 0) tick_period_ = EffectiveCount(c);  // a running channel 0 ticks with it
        return;  // the count is complete with its high byte
      }
      c.count = static_cast<std::uint16_t>((c.count & 0x00FF) | (value << 8));
      c.low_byte_next = true;
      break;
  }
  if (index == 0) tick_period_ = EffectiveCount(c);
  CountLoaded(index);
}

void Pit::CountLoaded(int index) {
  const std::uint64_t now = scheduler_.Now();
  Channel& c = channels_[index];
  c.loaded = true;
  c.load_ticks = now;
  if (index == 0) {
    // Only modes 2 and 3 repeat. For a count of 1000h written at tick T, the first IRQ event is
    // armed at T+4096.
    channel0_running_ = c.mode == 2 || c.mode == 3;
    if (channel0_running_) {
      next_tick_ticks_ = now + EffectiveCount(c);
      scheduler_.Arm(tick_event_, next_tick_ticks_);
    } else {
      scheduler_.Disarm(tick_event_);
    }
  }
  if (index == 2) SpeakerChanged();
}

std::uint8_t Pit::ReadCount(int index) {
  Channel& c = channels_[index];
  const std::uint32_t n = EffectiveCount(c);
  const std::uint64_t elapsed = c.loaded ? scheduler_.Now() - c.load_ticks : 0;
  // The count is derived from elapsed ticks modulo the period: a count of 100 loaded 250 ticks ago
  // reads 100 - 50 = 50.
  const auto current = static_cast<std::uint16_t>(n - static_cast<std::uint32_t>(elapsed % n));
  if (c.access == 2) return static_cast<std::uint8_t>(current >> 8);
  if (c.access == 1) return static_cast<std::uint8_t>(current);
  // With access 3, reads alternate: read_low_next starts at 1, so the first toggle gives 0 and the
  // low byte, and the next gives the high byte.
  c.read_low_next ^= 1;
  return c.read_low_next == 0 ? static_cast<std::uint8_t>(current) : static_cast<std::uint8_t>(current >> 8);
}

void Pit::Tick0() {
  pic_.RaiseFromEvent(kIrq);
  // The next tick counts from the scheduled time rather than from Now. tick_period_ lets a count
  // written while running apply from the next tick.
  next_tick_ticks_ += tick_period_;
  scheduler_.Arm(tick_event_, next_tick_ticks_);
}

bool Pit::Channel2Output(std::uint64_t when_ticks) const {
  const Channel& c = channels_[2];
  const std::uint32_t n = EffectiveCount(c);
  switch (c.mode) {
    case 0:
      // In mode 0 the output is low before any load and for `count` ticks after one, then it stays
      // high.
      return c.loaded && when_ticks >= c.load_ticks + n;
    case 3: {
      if (!c.loaded || (port_b_ & kGateBit) == 0) return true;
      const std::uint64_t start = std::max(c.load_ticks, gate_opened_ticks_);
      if (when_ticks < start) return true;
      // The output is high for the first half of each period, rounded up: a count of 5 is high for
      // 3 ticks and low for 2.
      return (when_ticks - start) % n < (n + 1) / 2;
    }
    default:
      return true;
  }
}

std::uint64_t Pit::NextChannel2Edge(std::uint64_t after) const {
  const Channel& c = channels_[2];
  if (!c.loaded) return kNever;
  const std::uint32_t n = EffectiveCount(c);
  if (c.mode == 0) {
    const std::uint64_t edge = c.load_ticks + n;
    return edge > after ? edge : kNever;
  }
  if (c.mode == 3 && (port_b_ & kGateBit) != 0) {
    const std::uint64_t start = std::max(c.load_ticks, gate_opened_ticks_);
    const std::uint64_t high_ticks = (n + 1) / 2;
    // The returned edge is strictly later than `after`. With start 100 and n 10, after 103 gives
    // phase 3, so 105. After 105 gives phase 5, which is not below 5, so 110.
    if (after < start) return start + high_ticks;
    const std::uint64_t phase = (after - start) % n;
    const std::uint64_t period_start = after - phase;
    return phase < high_ticks ? period_start + high_ticks : period_start + n;
  }
  return kNever;
}

float Pit::SpeakerLevel(std::uint64_t when_ticks) const {
  return ((port_b_ & kSpeakerDataBit) != 0 && Channel2Output(when_ticks)) ? 1.0F : 0.0F;
}

void Pit::RenderTo(std::uint64_t now_ticks) {
  const Channel& c = channels_[2];
  if ((port_b_ & kSpeakerDataBit) == 0) {
    // The speaker rests whatever channel 2 does.
  } else if (c.mode == 0) {
    // A one-shot pulse has at most one edge: its end, when the output goes
    // high (the playback's hot path: one pulse per timer tick).
    const std::uint64_t edge = c.load_ticks + EffectiveCount(c);
    if (c.loaded && edge > rendered_ticks_ && edge <= now_ticks) speaker_.Set(edge, 1.0F);
  } else {
    // Each edge is searched from the previous one, so every transition up to now_ticks is entered
    // in order.
    for (std::uint64_t edge = NextChannel2Edge(rendered_ticks_); edge <= now_ticks;
         edge = NextChannel2Edge(edge)) {
      speaker_.Set(edge, SpeakerLevel(edge));
    }
  }
  // max keeps rendered_ticks_ from moving back when called with an earlier time.
  rendered_ticks_ = std::max(rendered_ticks_, now_ticks);
}

void Pit::SpeakerChanged() {
  const std::uint64_t now = scheduler_.Now();
  speaker_.Set(now, SpeakerLevel(now));
  rendered_ticks_ = now;
}

}  // namespace pc
