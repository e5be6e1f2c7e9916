#include "playback.hpp"

#include <algorithm>
#include <cmath>

#include "pc/pc.hpp"

namespace tov {
namespace {

using pc::kEndOfInterrupt;
using pc::kKeyboardVector;
using pc::kPicCommandPort;
using pc::kPortB;
using pc::kTimerVector;
constexpr std::uint16_t kTimerChannel0 = pc::kTimerChannel0Port;
constexpr std::uint16_t kTimerChannel2 = pc::kTimerChannel2Port;
constexpr std::uint16_t kTimerControl = pc::kTimerControlPort;
constexpr std::uint16_t kKeyboardData = pc::kKeyboardDataPort;
constexpr std::uint8_t kSpeakerBits = 0x03;     // timer 2 gate and speaker data
constexpr std::uint8_t kKeyboardAck = 0x80;
constexpr std::uint16_t kDspWritePort = pc::kDspWriteOffset;  // from the card's base
constexpr std::uint8_t kDspBusy = 0x80;
constexpr std::uint8_t kDspDirectDac = 0x10;
// The timer constant the engine divides by (not the nominal 1,193,182).
constexpr std::uint32_t kDivisorBase = 1'192'500;
// At this rate and below the speaker sends every byte as two pulses.
constexpr std::uint16_t kSpeakerDoublingRate = 14'000;
constexpr std::uint8_t kSilence = 0x80;

// Shared by the foreground loop and the two interrupt handlers of one playback.
struct PlaybackState {
  pc::FarPtr position{};
  std::uint16_t end_offset = 0;       // matched by the tick handler (loop end while looping)
  std::uint16_t end_segment = 0;
  std::uint16_t loop_begin = 0;
  std::uint16_t real_end_offset = 0;  // the range's end, for the key that leaves a loop
  std::int8_t stop_counter = 0;       // -1 looping, 0 playing, >= 1 stop now
  std::uint8_t sign_value = 0;
  std::uint8_t ticks_per_sample = 1;
  std::uint16_t tick_countdown = 1;
  std::uint8_t next_pulse = 0;
};

void EndOfInterrupt(pc::Pc& pc) { pc.Out8<kPicCommandPort>(kEndOfInterrupt); }

std::uint8_t OutputValue(pc::Pc& pc, const SoundEngine& engine, const PlaybackState& s) {
  return engine.volume_table[pc.memory().Read8(s.position) ^ s.sign_value];
}

std::uint8_t SpeakerPulse(const SoundEngine& engine, std::uint8_t value) {
  return static_cast<std::uint8_t>((engine.volume_table[value] >> 2) + 1);
}

// Steps the position by one byte; true when the range has just ended.
bool AdvancePosition(PlaybackState& s) {
  ++s.position.offset;
  if (s.position.offset == 0) s.position.segment = static_cast<std::uint16_t>(s.position.segment + 0x1000);
  if (s.position.offset != s.end_offset) return false;
  if (s.stop_counter < 0) {
    s.position.offset = s.loop_begin;
    return false;
  }
  if (s.position.segment != s.end_segment) return false;
  ++s.stop_counter;
  return true;
}

void CommonTickHandler(pc::Pc& pc, PlaybackState& s) {
  AdvancePosition(s);
  EndOfInterrupt(pc);
}

void SpeakerTickHandler(pc::Pc& pc, const SoundEngine& engine, PlaybackState& s) {
  pc.Out8(kTimerChannel2, s.next_pulse);  // reloads the one-shot: output low for that many clocks
  if (--s.tick_countdown != 0) {
    EndOfInterrupt(pc);
    return;
  }
  s.tick_countdown = s.ticks_per_sample;
  if (!AdvancePosition(s)) {
    s.next_pulse = SpeakerPulse(engine, pc.memory().Read8(s.position) ^ s.sign_value);
  }
  EndOfInterrupt(pc);
}

void KeyHandler(pc::Pc& pc, PlaybackState& s) {
  const std::uint8_t code = pc.In8(kKeyboardData);
  const std::uint8_t port_b = pc.In8(kPortB);
  pc.Out8(kPortB, static_cast<std::uint8_t>(port_b | kKeyboardAck));
  pc.Out8(kPortB, static_cast<std::uint8_t>(port_b & ~kKeyboardAck));
  if (code != 0xFF && (code & 0x80) == 0) {
    ++s.stop_counter;
    if (s.stop_counter == 0) s.end_offset = s.real_end_offset;  // leave the loop, run to the end
  }
  EndOfInterrupt(pc);
}

void ProgramPlaybackTimer(pc::Pc& pc, std::uint16_t divisor) {
  pc.Out8(kTimerControl, 0x34);  // channel 0, low/high byte, mode 2 rate generator
  pc.Out8(kTimerChannel0, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.Out8(kTimerChannel0, static_cast<std::uint8_t>(divisor >> 8));
  pc.Out8(kTimerControl, 0x90);  // channel 2, low byte only, mode 0 one-shot
}

void RestoreTimer(pc::Pc& pc) {
  pc.Out8(kTimerControl, 0x34);  // channel 0 back to 65536: the 18.2 Hz tick
  pc.Out8(kTimerChannel0, 0x00);
  pc.Out8(kTimerChannel0, 0x00);
  pc.Out8(kTimerControl, 0xB6);  // channel 2: square wave of 1331 (the beep tone)
  pc.Out8(kTimerChannel2, 0x33);
  pc.Out8(kTimerChannel2, 0x05);
}

// What the interrupt handlers of one playback reach, through one pointer.
struct HandlerContext {
  pc::Pc& pc;
  const SoundEngine& engine;
  PlaybackState& s;
};

void KeyHandlerCall(void* context) {
  auto& c = *static_cast<HandlerContext*>(context);
  KeyHandler(c.pc, c.s);
}

void SpeakerTickCall(void* context) {
  auto& c = *static_cast<HandlerContext*>(context);
  SpeakerTickHandler(c.pc, c.engine, c.s);
}

void CommonTickCall(void* context) {
  auto& c = *static_cast<HandlerContext*>(context);
  CommonTickHandler(c.pc, c.s);
}

// The loops below would write the same byte again and again until an
// interrupt moves the position; instead they wait for that interrupt
// (Pc::Halt), which sends exactly the same levels at the same times.
void RunParallelDac(pc::Pc& pc, const SoundEngine& engine, const PlaybackState& s) {
  const std::uint16_t port = engine.output_port;  // in a register across the calls
  while (s.stop_counter <= 0) {
    pc.Out8(port, OutputValue(pc, engine, s));
    pc.Halt();
  }
}

// Waits for the DSP to take a byte; gives up when playback has stopped.
bool WaitForDsp(pc::Pc& pc, std::uint16_t write_port, const PlaybackState& s) {
  while ((pc.In8(write_port) & kDspBusy) != 0) {
    if (s.stop_counter > 0) return false;
  }
  return true;
}

void RunSoundBlaster(pc::Pc& pc, const SoundEngine& engine, const PlaybackState& s) {
  const auto write_port = static_cast<std::uint16_t>(engine.card_base_port + kDspWritePort);
  while (s.stop_counter <= 0) {
    const std::uint8_t value = OutputValue(pc, engine, s);
    if (!WaitForDsp(pc, write_port, s)) break;
    pc.Out8(write_port, kDspDirectDac);
    if (!WaitForDsp(pc, write_port, s)) break;
    pc.Out8(write_port, value);
    pc.Halt();
  }
}

void RunSpeaker(pc::Pc& pc, const PlaybackState& s) {
  pc.Out8(kPortB, static_cast<std::uint8_t>(pc.In8(kPortB) | kSpeakerBits));
  while (s.stop_counter <= 0) pc.Halt();
  pc.Cli();
  pc.Out8(kPortB, static_cast<std::uint8_t>(pc.In8(kPortB) & ~kSpeakerBits));
}

// The loop end actually used: at most the end of the range; 0 when the loop
// cannot be played inside the range.
std::uint16_t UsableLoopEnd(const BlockRequest& r) {
  if (!r.loop) return 0;
  const std::uint32_t range_end = std::uint32_t{r.start.offset} + r.count;
  const std::uint32_t loop_end = std::min<std::uint32_t>(r.loop_end, range_end);
  if (r.loop_begin < r.start.offset || r.loop_begin >= loop_end) return 0;
  return static_cast<std::uint16_t>(loop_end);
}

}  // namespace

void BuildVolumeTable(SoundEngine& engine, std::uint8_t volume) {
  engine.volume = volume;
  for (int i = 128; i < 256; ++i) {
    const double x = volume * (i - 128) / 100.0 + 128.0;
    const int rounded = static_cast<int>(std::floor(x + 0.5));
    engine.volume_table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rounded > 255 ? 255 : rounded);
  }
  for (int i = 0; i < 128; ++i) {
    engine.volume_table[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(255 - engine.volume_table[static_cast<std::size_t>(255 - i)]);
  }
}

void SetOutputPort(SoundEngine& engine, std::uint16_t port) {
  if (port == 0) port = kSpeakerPort;
  engine.output_port = port;
  if (port == kSpeakerPort) {
    engine.output_class = OutputClass::Speaker;
  } else if (port == kSoundBlasterPort) {
    engine.output_class = OutputClass::SoundBlaster;
  } else {
    engine.output_class = OutputClass::ParallelDac;
  }
}

std::uint16_t PrinterPort(pc::Pc& pc, int lpt_number) {
  if (lpt_number < 1 || lpt_number > 4) return 0;
  return pc.memory().Read16(pc::kPrinterPortTable + 2 * static_cast<std::uint32_t>(lpt_number - 1));
}

TimerSetting TimerSettingFor(OutputClass output, std::uint16_t rate_hz) {
  TimerSetting t;
  std::uint32_t rate = rate_hz;
  if (output == OutputClass::Speaker && rate <= kSpeakerDoublingRate) {
    t.ticks_per_sample = 2;
    rate *= 2;
  }
  t.divisor = rate == 0 ? 0 : static_cast<std::uint16_t>(kDivisorBase / rate);
  return t;
}

void PlaySample(pc::Pc& pc, const SoundEngine& engine, const SampleSlot& slot, const PlayRange& range) {
  if (range.rate_hz == 0) return;
  BlockRequest r;
  r.start = range.start;
  r.count = range.count;
  r.timer = TimerSettingFor(engine.output_class, range.rate_hz);
  r.sign_value = slot.SignValue();
  r.loop = range.loop;
  r.loop_begin = slot.loop_begin;
  r.loop_end = slot.loop_end;
  PlayBlock(pc, engine, r);
}

void PlayBlock(pc::Pc& pc, const SoundEngine& engine, const BlockRequest& request) {
  if (request.count == 0) return;
  PlaybackState s;
  const bool speaker = engine.output_class == OutputClass::Speaker;

  // 1. Take over the timer and keyboard interrupts.
  pc.Cli();
  const pc::FarPtr saved_timer = pc.GetVector(kTimerVector);
  const pc::FarPtr saved_keyboard = pc.GetVector(kKeyboardVector);
  // The handlers reach everything through one pointer and are plain
  // function calls, which keeps them cheap.
  HandlerContext context{pc, engine, s};
  const pc::FarPtr key_handler = pc.RegisterHandler(KeyHandlerCall, &context);
  const pc::FarPtr tick_handler = pc.RegisterHandler(speaker ? SpeakerTickCall : CommonTickCall, &context);
  pc.SetVector(kKeyboardVector, key_handler);
  pc.SetVector(kTimerVector, tick_handler);

  // 2. The timer at the playback rate, channel 2 ready for pulses.
  ProgramPlaybackTimer(pc, request.timer.divisor);

  // 3. and 4. The range, and the loop inside it.
  const std::uint32_t offset_sum = std::uint32_t{request.start.offset} + (request.count & 0xFFFF);
  s.real_end_offset = static_cast<std::uint16_t>(offset_sum);
  s.end_segment =
      static_cast<std::uint16_t>(request.start.segment + 0x1000 * ((request.count >> 16) + (offset_sum >> 16)));
  s.position = request.start;
  s.sign_value = request.sign_value;
  s.ticks_per_sample = request.timer.ticks_per_sample;
  s.tick_countdown = 1;
  s.next_pulse = SpeakerPulse(engine, kSilence);
  if (const std::uint16_t loop_end = UsableLoopEnd(request); loop_end != 0) {
    s.stop_counter = -1;
    s.end_offset = loop_end;
    s.loop_begin = request.loop_begin;
  } else {
    s.stop_counter = 0;
    s.end_offset = s.real_end_offset;
  }

  // 5. The output's foreground loop, with interrupts on.
  pc.Sti();
  switch (engine.output_class) {
    case OutputClass::Speaker:
      RunSpeaker(pc, s);
      break;
    case OutputClass::ParallelDac:
      RunParallelDac(pc, engine, s);
      break;
    case OutputClass::SoundBlaster:
      RunSoundBlaster(pc, engine, s);
      break;
  }

  // 6. Timer, vectors and interrupts as they were.
  pc.Cli();
  RestoreTimer(pc);
  pc.SetVector(kTimerVector, saved_timer);
  pc.SetVector(kKeyboardVector, saved_keyboard);
  pc.UnregisterHandler(tick_handler);
  pc.UnregisterHandler(key_handler);
  pc.Sti();
}

}  // namespace tov
