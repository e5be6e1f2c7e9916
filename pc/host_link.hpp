#pragma once
// What the PC needs from the machine it runs on. The hosts (SDL window,
// terminal, headless automation) implement this; the PC never sees SDL,
// curses or files of the host's own.
#include <cstdint>
#include <span>

namespace pc {

class Pc;

class HostLink {
 public:
  virtual ~HostLink() = default;

  // Called regularly as virtual time passes (about once a virtual
  // millisecond): deliver input that is due, show output, and, for a real-time
  // host, keep virtual time from running ahead of the wall clock.
  virtual void Service(Pc& pc) = 0;

  // The program is waiting for something from outside (a DOS idle call while
  // no key is there). A scripted host moves the clock on to its next input
  // event; a real-time host sleeps a little.
  virtual void Idle(Pc& pc) = 0;

  // Console output in code page 437, line ends as the program wrote them.
  virtual void ConsoleOut(std::span<const std::uint8_t> cp437) = 0;

  // A beep was sounded through the console (the BEL character).
  virtual void Beep(Pc& pc) = 0;

  // The video BIOS is about to set a mode (10h, 0Fh graphics; 03h text); the
  // screen still shows what the old mode drew.
  virtual void BeforeVideoModeSet(Pc& pc, std::uint8_t new_mode) = 0;

  // The program ends with this exit code; the host writes its final outputs.
  virtual void ProgramEnding(Pc& pc, int exit_code) = 0;
};

}  // namespace pc
