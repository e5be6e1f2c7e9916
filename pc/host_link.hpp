#pragma once
// What the PC needs from the machine it runs on. The hosts (SDL window,
// terminal, headless automation) implement this; the PC never sees SDL,
// curses or files of the host's own.
#include <algorithm>
#include <cstdint>
#include <span>

#include "program_start.hpp"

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
  // False when the text could not be put out (a full or broken output).
  virtual bool ConsoleOut(std::span<const std::uint8_t> cp437) = 0;

  // A beep was sounded through the console (the BEL character).
  virtual void Beep(Pc& pc) = 0;

  // The video BIOS is about to set a mode (10h, 0Fh graphics; 03h text); the
  // screen still shows what the old mode drew.
  virtual void BeforeVideoModeSet(Pc& pc, std::uint8_t new_mode) = 0;

  // The program ends with this exit code; the host writes its final outputs.
  virtual void ProgramEnding(Pc& pc, int exit_code) = 0;

  // Sound. A host that wants the PC's sound says so; the PC then renders
  // everything the speaker, the DACs and the card play as 16-bit mono samples
  // at pc::kAudioRateHz (44100 Hz), in virtual time, at each service turn
  // and when Pc::FlushAudio is called. A real-time host paces virtual time by
  // blocking here while its output queue is full.
  virtual bool WantsAudio() const { return false; }
  virtual void AudioOut(Pc& /*pc*/, std::span<const std::int16_t> /*samples*/) {}

  // The Sound Blaster's line in: opened when the card starts an input
  // transfer, read in order (16-bit mono at 44100 Hz; a real-time host blocks
  // until the samples are there), closed when the transfer ends. Silence by
  // default.
  virtual void OpenAudioInput(Pc& /*pc*/) {}
  virtual void ReadAudioInput(Pc& /*pc*/, std::span<std::int16_t> samples) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
  }
  virtual void CloseAudioInput(Pc& /*pc*/) {}

  // The program starts another program and waits for its end
  // (program_start.hpp). The host gives its screen and keyboard to the child
  // meanwhile and takes them back afterwards. A host that cannot start
  // programs answers DOS error 1 (the default).
  virtual ChildOutcome RunChildProgram(Pc& /*pc*/, const ChildProgram& /*program*/) {
    return ChildOutcome{1, 0, 0};
  }
};

}  // namespace pc
