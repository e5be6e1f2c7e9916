#pragma once
// Keys typed on the Linux terminal, for a program that has no window of its
// own (tov's player mode under the window host): while active, the terminal
// is switched to unbuffered input without echo, and each key read is turned
// into the stroke a PC keyboard would send. Ctrl-C is such a key too (it
// stops a playback as any key does) instead of killing the program with the
// terminal left raw. The terminal's settings come back when the reader stops
// or is destroyed.
#include <termios.h>

#include <string>
#include <vector>

#include "pc/keyboard.hpp"

namespace host {

class TerminalKeys {
 public:
  TerminalKeys() = default;
  ~TerminalKeys() { Stop(); }
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Starts reading when standard input is a terminal; answers whether it is.
  bool Start();
  void Stop();
  bool active() const { return active_; }

  // The keys typed since the last call (never waits).
  std::vector<pc::KeyStroke> Poll();

  // Turns terminal bytes into strokes; an unfinished escape sequence stays in
  // `pending` for the next call.
  static std::vector<pc::KeyStroke> Translate(std::string& pending);

 private:
  bool active_ = false;
  termios saved_{};
  std::string pending_;
};

}  // namespace host
