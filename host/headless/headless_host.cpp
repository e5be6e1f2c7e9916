#include "headless_host.hpp"

#include <cstdio>
#include <cstdlib>

#include "host/console.hpp"
#include "host/screen_image.hpp"
#include "pc/pc.hpp"

namespace host {

HeadlessOptions HeadlessHost::OptionsFromEnvironment(std::string program_name) {
  HeadlessOptions o;
  if (const char* v = std::getenv("TOV_KEYS")) o.keys = v;
  if (const char* v = std::getenv("TOV_SCREEN_OUT")) o.screen_out = v;
  o.program_name = std::move(program_name);
  return o;
}

std::optional<HeadlessHost> HeadlessHost::Create(HeadlessOptions options, std::string& error) {
  KeyScript script = ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    error = "TOV_KEYS: " + script.error;
    return std::nullopt;
  }
  return HeadlessHost(std::move(options), std::move(script));
}

void HeadlessHost::Fail(const std::string& message, int exit_code) {
  std::fprintf(stderr, "%s: %s\n", options_.program_name.c_str(), message.c_str());
  throw pc::ProgramExit{exit_code};
}

void HeadlessHost::WriteScreen(pc::Pc& pc, const std::string& path) {
  std::string error;
  if (!WritePng(path, CaptureScreen(pc), error)) Fail(error, kExitAutomationError);
}

// Every key pressed so far has reached the program: none is on its way from
// the keyboard nor waiting in the BIOS buffer. A program that waits for input
// again after that has dealt with them.
bool HeadlessHost::KeysTaken(pc::Pc& pc) {
  return !pc.keyboard_controller().Busy() && pc.bios_keyboard().Empty();
}

void HeadlessHost::RunDueSteps(pc::Pc& pc, bool program_waiting) {
  while (next_ < script_.steps.size() && pc.Now() >= ready_at_ticks_) {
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
    Fail("the key script is used up and the program waits for a key", kExitScriptUsedUp);
  }
  // Nothing happens until the next step is due: move the clock there.
  pc.JumpTo(ready_at_ticks_);
  RunDueSteps(pc, true);
}

void HeadlessHost::ConsoleOut(std::span<const std::uint8_t> cp437) { WriteConsole(cp437); }

void HeadlessHost::Beep(pc::Pc&) { ++beeps_; }

void HeadlessHost::BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) {
  const bool graphics = new_mode == 0x10 || new_mode == 0x0F;
  if (in_graphics_ && !graphics && !options_.screen_out.empty()) WriteScreen(pc, options_.screen_out);
  in_graphics_ = graphics;
}

void HeadlessHost::ProgramEnding(pc::Pc& pc, int) {
  if (in_graphics_ && !options_.screen_out.empty()) {
    in_graphics_ = false;
    WriteScreen(pc, options_.screen_out);
  }
}

}  // namespace host
