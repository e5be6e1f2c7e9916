#pragma once
// What the shell needs from the PC it runs on: the adapter's text buffer, the
// cursor, the keyboard, the clock, the speaker and program execution. The
// program runs on the PC stand-in (pc_machine.hpp); tests give a machine of
// their own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantov {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::size_t kScreenBytes = kScreenColumns * kScreenRows * 2;

// Date and time as DOS reports them (INT 21h, AH=2Ah and 2Ch).
struct DosDateTime {
  int year = 1980;
  int month = 1;
  int day = 1;
  int day_of_week = 2;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// A program to start and wait for: its path, its arguments (code page 437,
// without the program name) and whether its output goes to the null device.
struct ProgramLaunch {
  std::string program;
  std::vector<std::string> args;
  bool output_to_null = false;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // True on a Hercules monochrome card (text buffer at B000h), false on a
  // colour adapter (B800h).
  virtual bool Monochrome() = 0;
  // The adapter's text buffer: 80x25 cells of character and attribute.
  virtual std::span<std::uint8_t, kScreenBytes> TextBuffer() = 0;

  // The hardware cursor, 1-based (column, row), and its shape in scan lines.
  virtual void SetCursorPosition(int column, int row) = 0;
  virtual int CursorRow() = 0;
  virtual void SetCursorType(std::uint8_t start_line, std::uint8_t end_line) = 0;

  // The BIOS keyboard: whether a key is waiting (a look only), the next key
  // as the BIOS word (scan code high, character low, 0 for an extended key),
  // waiting for it, and the Insert state.
  virtual bool KeyWaiting() = 0;
  // The program waits for a key in a loop of its own: time passes and the
  // outside world gets its turn (the DOS idle call).
  virtual void Idle() = 0;
  virtual std::uint16_t ReadKey() = 0;
  virtual bool InsertOn() = 0;

  // The DOS clock.
  virtual DosDateTime Now() = 0;

  // The speaker through timer channel 2: a tone for a while, then silence.
  virtual void Tone(int frequency_hz, int duration_ms) = 0;

  // Text on standard output through DOS, before the screen is taken over.
  virtual void ConsoleOut(std::string_view text) = 0;

  // Runs a program and waits for its end; its result is not examined.
  virtual void RunProgram(const ProgramLaunch& launch) = 0;
};

}  // namespace vantov
