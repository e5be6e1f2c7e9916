#pragma once
// The terminal host: a text program's 80x25 screen on the Linux terminal
// through ncursesw, keys from it, virtual time kept in step with the wall
// clock.
//
// * Drawing: every cell of the adapter's text buffer, code page 437 shown as
//   Unicode (box drawing, arrows, shades; a terminal whose locale is not
//   UTF-8 gets line-drawing characters and "?" instead); the attribute as
//   the 16 foreground and 8 background colours (the bright ones where the
//   terminal has 16 colours, bold otherwise), bit 7 as blink where the
//   terminal can blink; on the monochrome adapter, or a terminal without
//   colours, as normal, bright, underlined, inverse and invisible text. The
//   cursor follows the BIOS cursor: hidden, an underline, or a block for a
//   shape that covers more than half of the cell.
// * Keys: arrows, Home, End, PgUp, PgDn, Ins, Del, Ctrl with the arrows,
//   Home and End (where the terminal reports them), F1..F10, Enter, Tab,
//   Backspace, Esc, Ctrl with a letter, and Alt with a letter or digit
//   (which terminals send as Esc followed by the key); all become the words
//   a PC keyboard gives the BIOS (keymap.hpp). Ctrl-C is a key like others.
// * Size: the screen is drawn at the top left; a terminal smaller than 80x25
//   shows a notice asking for a larger one until it is large enough.
// * A started program gets the terminal as it was before (the host leaves
//   curses mode) and the screen is drawn anew when it returns; the virtual
//   clock then moves on by the time it ran, so the DOS time stays right.
// * The terminal is restored on every way out: the program's end, an
//   exception, SIGINT, SIGTERM, SIGHUP and SIGQUIT (which end the program
//   through the normal path and are raised again once the terminal is
//   restored) and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL and
//   SIGABRT (the terminal modes are put back from the handler, then the
//   signal takes its course).
// * Console output (DOS write to standard output) goes to the terminal as
//   text until the program shows its screen (its first write to the text
//   screen or its first wait for a key); after that it has no place on the
//   screen and is dropped.
// * The speaker and beeps ring the terminal bell.
//
// Curses keeps its state in the process: there is at most one terminal host
// at a time.
#include <curses.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/sdl/pacer.hpp"
#include "pc/host_link.hpp"
#include "pc/keyboard.hpp"
#include "pc/text_screen.hpp"
#include "pc/video.hpp"

namespace host {

// Key codes that curses defines at run time (from the terminal's
// description); -1 where the terminal has none.
struct CursesExtendedKeys {
  int ctrl_left = -1;
  int ctrl_right = -1;
  int ctrl_home = -1;
  int ctrl_end = -1;
  // Looks the codes up in the terminal's description (after curses started).
  static CursesExtendedKeys FromTerminal();
};

// The stroke for one key read by curses (wget_wch): `code` is a key code
// when `is_key_code` (KEY_CODE_YES), otherwise a character. Esc is not
// handled here (Alt keys need the next key too).
std::optional<pc::KeyStroke> StrokeForCursesKey(int code, bool is_key_code, const CursesExtendedKeys& extended);

// Text and attribute look of a cell on a terminal (testable without one).
struct TerminalLook {
  int foreground = 7;  // curses colour number, 0..15 (8..15 only with 16 colours)
  int background = 0;  // 0..7
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;
};
// `colours`: how many colours the terminal has (0 for none).
TerminalLook LookOfAttribute(std::uint8_t attribute, pc::DisplayAdapter adapter, int colours);

// Exit code when the terminal cannot be used after all.
inline constexpr int kExitNoTerminal = 8;

class TerminalHost final : public pc::HostLink {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kPollInterval = std::chrono::milliseconds(10);
  static constexpr Clock::duration kFrameInterval = std::chrono::milliseconds(20);

  // Checks that standard input and output are a terminal that curses knows;
  // nothing (with `error` set) when they are not. The screen is taken only
  // when the program first writes to its text screen or waits for a key, so
  // a program that only prints a message and ends (as the shell does when it
  // cannot find the editor) prints it on the terminal as it is.
  static std::unique_ptr<TerminalHost> Open(std::string program_name, std::string& error);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void Service(pc::Pc& pc) override;
  void Idle(pc::Pc& pc) override;
  bool ConsoleOut(std::span<const std::uint8_t> cp437) override;
  void Beep(pc::Pc& pc) override;
  void BeforeVideoModeSet(pc::Pc& pc, std::uint8_t new_mode) override;
  void ProgramEnding(pc::Pc& pc, int exit_code) override;
  bool WantsAudio() const override { return true; }
  void AudioOut(pc::Pc& pc, std::span<const std::int16_t> samples) override;
  pc::ChildOutcome RunChildProgram(pc::Pc& pc, const pc::ChildProgram& program) override;

  // Leaves curses mode and puts the terminal back as it was (done by the
  // destructor too; safe to call twice).
  void Restore();
  // The terminating signal that ended the program (0: none); the caller
  // raises it again after the terminal is restored.
  int caught_signal() const;

 private:
  explicit TerminalHost(std::string program_name);
  bool Start(std::string& error);
  void ShowScreen(pc::Pc& pc);
  static bool ScreenUntouched(pc::Pc& pc);
  void CheckSignals();
  void PollKeys(pc::Pc& pc);
  void Press(pc::Pc& pc, const pc::KeyStroke& stroke);
  void DrawIfDue(pc::Pc& pc, Clock::time_point now);
  void Draw(pc::Pc& pc, bool everything);
  void DrawCell(int column, int row, pc::TextCell cell, pc::DisplayAdapter adapter);
  void ShowCursor(pc::Pc& pc);
  void ShowSizeNotice();
  bool LargeEnough() const;
  short PairFor(int foreground, int background);
  void RingBell();

  std::string program_name_;
  SCREEN* screen_ = nullptr;  // curses' screen, from newterm
  bool active_ = false;   // curses has the terminal
  bool started_ = false;  // the screen has been shown (and stays taken until the end)
  bool utf8_ = true;
  int colours_ = 0;
  CursesExtendedKeys extended_keys_;
  std::optional<pc::TextScreen::Cells> shown_;
  pc::CursorPosition shown_cursor_{};
  int shown_cursor_visibility_ = -1;
  bool size_notice_ = false;
  WallClockPacer pacer_;
  Clock::time_point next_poll_{};
  Clock::time_point next_frame_{};
  Clock::time_point last_bell_{};
  std::int16_t sound_level_ = 0;
  std::map<int, short> pairs_;  // by foreground * 8 + background
};

}  // namespace host
