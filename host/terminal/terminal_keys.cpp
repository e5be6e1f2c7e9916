/*
 * Reads keys from a terminal without curses. Start puts standard input into a mode with no line
 * editing, no echo and no signals, where reads return at once. Poll drains the bytes waiting into
 * pending_, and Translate turns complete sequences into strokes, keeping an unfinished ESC [ for
 * the next Poll. Stop restores the saved settings and drops pending bytes. Poll returns nothing
 * before Start.
 */
#include "terminal_keys.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host/keymap.hpp"

namespace host {

bool TerminalKeys::Start() {
  if (active_) return true;
  if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return false;
  termios raw = saved_;
  // With ISIG off, Ctrl-C arrives as byte 3 and becomes a Ctrl-C stroke instead of SIGINT.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 0;  // reads return at once, with or without a key
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  active_ = true;
  return true;
}

void TerminalKeys::Stop() {
  if (!active_) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  active_ = false;
  pending_.clear();
}

std::vector<pc::KeyStroke> TerminalKeys::Poll() {
  if (!active_) return {};
  char buffer[64];
  for (;;) {
    // With VMIN and VTIME 0, read gives 0 once no byte is waiting; that and errors other than
    // EINTR end the loop.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  return Translate(pending_);
}

// "a" ESC "[" gives 'a' and stops at the ESC with i = 1, so ESC "[" stays pending. ESC "[" "H"
// consumes three bytes and gives no key. ESC before anything else gives Esc and the next byte as
// its own key.
std::vector<pc::KeyStroke> TerminalKeys::Translate(std::string& pending) {
  std::vector<pc::KeyStroke> keys;
  std::size_t i = 0;
  auto add = [&keys](std::optional<pc::KeyStroke> k) {
    if (k) keys.push_back(*k);
  };
  while (i < pending.size()) {
    const auto c = static_cast<unsigned char>(pending[i]);
    if (c == 0x1B) {
      // ESC [ A..D are the arrow keys; ESC alone is Esc.
      if (i + 1 == pending.size()) {
        add(StrokeForName("Esc"));
        ++i;
        continue;
      }
      if (pending[i + 1] == '[') {
        if (i + 2 == pending.size()) break;  // wait for the rest
        const char final_byte = pending[i + 2];
        const char* name = final_byte == 'A' ? "Up" : final_byte == 'B' ? "Down" : final_byte == 'C' ? "Right"
                                                      : final_byte == 'D' ? "Left" : nullptr;
        if (name != nullptr) add(StrokeForName(name));
        i += 3;
        continue;
      }
      add(StrokeForName("Esc"));
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      add(StrokeForName("Enter"));
    } else if (c == 0x7F || c == 0x08) {
      add(StrokeForName("Bksp"));
    } else if (c == '\t') {
      add(StrokeForName("Tab"));
    } else if (c >= 1 && c <= 26) {
      add(StrokeForCtrl(static_cast<char>('A' + c - 1)));
    } else {
      add(StrokeForCharacter(static_cast<char>(c)));  // other bytes (UTF-8) are not keys
    }
    ++i;
  }
  pending.erase(0, i);
  return keys;
}

}  // namespace host
