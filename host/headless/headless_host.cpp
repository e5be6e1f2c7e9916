#include "headless_host.hpp"

#include <cstdio>
#include <cstdlib>

#include "host/console.hpp"
#include "host/screen_out.hpp"
#include "pc/pc.hpp"

namespace host {
namespace {
// How long a key typed last may stay untaken while the program idles before
// the used-up script ends it anyway: ten seconds of virtual time.
constexpr std::uint64_t kKeyOnItsWayTicks = 10 * pc::kTimerClockHz;
}  // namespace

HeadlessOptions HeadlessHost::OptionsFromEnvironment(std::string program_name) {
  return OptionsFromEnvironment(std::move(program_name), "TOV_", ScreenKind::kGraphics);
}

HeadlessOptions HeadlessHost::OptionsFromEnvironment(std::string program_name, std::string env_prefix,
                                                     ScreenKind screen) {
  HeadlessOptions o;
  auto read = [&env_prefix](const char* name, std::string& value) {
    if (const char* v = std::getenv((env_prefix + name).c_str())) value = v;
  };
  read("KEYS", o.keys);
  read("SCREEN_OUT", o.screen_out);
  read("AUDIO_OUT", o.audio_out);
  read("AUDIO_IN", o.audio_in);
  o.program_name = std::move(program_name);
  o.env_prefix = std::move(env_prefix);
  o.screen = screen;
  return o;
}

std::optional<HeadlessHost> HeadlessHost::Create(HeadlessOptions options, std::string& error) {
  KeyScript script = ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    error = options.env_prefix + "KEYS: " + script.error;
    return std::nullopt;
  }
  HeadlessHost host(std::move(options), std::move(script));
  if (!host.options_.audio_in.empty()) {
    auto samples = ReadWavAsMono16(host.options_.audio_in, static_cast<int>(pc::kAudioRateHz), error);
    if (!samples) {
      error = host.options_.env_prefix + "AUDIO_IN: " + error;
      return std::nullopt;
    }
    host.audio_in_ = std::move(*samples);
  }
  if (!host.options_.audio_out.empty()) {
    host.audio_out_ = WavWriter::Create(host.options_.audio_out, pc::kAudioRateHz, error);
    if (!host.audio_out_) {
      error = host.options_.env_prefix + "AUDIO_OUT: " + error;
      return std::nullopt;
    }
  }
  return host;
}

void HeadlessHost::AudioOut(pc::Pc& pc, std::span<const std::int16_t> samples) {
  std::string error;
  if (audio_out_ && !audio_out_->Append(samples, error)) {
    audio_out_.reset();
    Fail(pc, options_.env_prefix + "AUDIO_OUT: " + error, kExitAutomationError);
  }
}

void HeadlessHost::ReadAudioInput(pc::Pc&, std::span<std::int16_t> samples) {
  for (std::int16_t& s : samples) s = audio_in_next_ < audio_in_.size() ? audio_in_[audio_in_next_++] : 0;
}

void HeadlessHost::Fail(pc::Pc& pc, const std::string& message, int exit_code) {
  if (pc.exit_requested()) return;  // the first failure is the one reported
  std::fprintf(stderr, "%s: %s\n", options_.program_name.c_str(), message.c_str());
  pc.RequestExit(exit_code);
}

void HeadlessHost::FailNow(const std::string& message, int exit_code) {
  std::fprintf(stderr, "%s: %s\n", options_.program_name.c_str(), message.c_str());
  throw pc::ProgramExit{exit_code};
}

void HeadlessHost::WriteScreen(pc::Pc& pc, const std::string& path) {
  std::string error;
  if (!WriteScreenFile(pc, options_.screen, path, error)) Fail(pc, error, kExitAutomationError);
}

// Every key pressed so far has reached the program: none is on its way from
// the keyboard nor waiting in the BIOS buffer. A program that waits for input
// again after that has dealt with them.
bool HeadlessHost::KeysTaken(pc::Pc& pc) {
  return !pc.keyboard_controller().Busy() && pc.bios_keyboard().Empty();
}

void HeadlessHost::RunDueSteps(pc::Pc& pc, bool program_waiting) {
  while (next_ < script_.steps.size() && pc.Now() >= ready_at_ticks_ && !pc.exit_requested()) {
    const ScriptStep& step = script_.steps[next_];
    if (const auto* key = std::get_if<ScriptKey>(&step)) {
      // One key at a time, as a typist who waits for the program to take it.
      if (!KeysTaken(pc)) return;
      pc.keyboard_controller().Press(key->stroke);
    } else if (const auto* wait = std::get_if<ScriptWait>(&step)) {
      ready_at_ticks_ = pc.Now() + pc::MillisecondsToTicks(wait->milliseconds);
      ++next_;
      continue;
    } else if (const auto* mouse = std::get_if<ScriptMouse>(&step)) {
      // Like a screenshot, motion waits until the program has dealt with the
      // keys before it, so that it reaches the state those keys made; and the
      // next step waits for the program's next turn, so that it can read the
      // motion before another key arrives.
      if (!program_waiting || !KeysTaken(pc)) return;
      pc.mouse().AddMotion(mouse->mickeys);
      ready_at_ticks_ = pc.Now();
      ++next_;
      return;
    } else if (const auto* shot = std::get_if<ScriptShot>(&step)) {
      if (!program_waiting || !KeysTaken(pc)) return;
      WriteScreen(pc, shot->file);
    }
    ready_at_ticks_ = pc.Now();
    ++next_;
  }
}

void HeadlessHost::Service(pc::Pc& pc) { RunDueSteps(pc, false); }

void HeadlessHost::Idle(pc::Pc& pc) {
  if (script_done()) {
    // Used up only once the program has taken the last key and waits again:
    // a key still on its way (in the keyboard controller or the BIOS buffer)
    // is the program's to read. A program that idles on without ever taking
    // it is ended all the same, after a while of virtual time.
    if (!KeysTaken(pc)) {
      if (!used_up_at_ticks_) used_up_at_ticks_ = pc.Now();
      if (pc.Now() - *used_up_at_ticks_ < kKeyOnItsWayTicks) return;
    }
    Fail(pc, "the key script is used up and the program waits for a key", kExitScriptUsedUp);
    return;
  }
  // Nothing happens until the next step is due: move the clock there.
  pc.JumpTo(ready_at_ticks_);
  RunDueSteps(pc, true);
}

bool HeadlessHost::ConsoleOut(std::span<const std::uint8_t> cp437) { return WriteConsole(cp437); }

void HeadlessHost::Beep(pc::Pc&) { ++beeps_; }

void HeadlessHost::BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) {
  std::string error;
  if (!screen_out_.BeforeVideoModeSet(pc, new_mode, error)) Fail(pc, error, kExitAutomationError);
}

void HeadlessHost::ProgramEnding(pc::Pc& pc, int) {
  if (audio_out_) {
    pc.FlushAudio();
    std::string error;
    const bool written = audio_out_->Finish(error);
    audio_out_.reset();
    if (!written) FailNow(options_.env_prefix + "AUDIO_OUT: " + error, kExitAutomationError);
  }
  std::string error;
  if (!screen_out_.AtProgramEnd(pc, error)) FailNow(error, kExitAutomationError);
}

}  // namespace host
