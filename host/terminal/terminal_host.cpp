/*
 * Runs a DOS text program's screen, keys, bell and virtual clock on a curses terminal. Open only
 * checks that the terminal and locale can be used. Start takes the screen later, called from
 * ShowScreen once the program writes to its text screen or waits for a key. Restore gives the
 * screen back, and the signal handlers are installed and removed in the same pair of calls.
 * Service and Idle are the program's regular calls: they turn caught signals into a ProgramExit,
 * read keys through PollKeys, and redraw at most once per frame interval through DrawIfDue, which
 * sends only the cells changed since the last Draw. The handlers share file-scope globals with
 * Start and Restore, because a handler can reach no object.
 */
#include "terminal_host.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <thread>

#include "host/child_program.hpp"
#include "host/console.hpp"
#include "host/keymap.hpp"
#include "pc/cp437.hpp"
#include "pc/pc.hpp"

namespace host {
namespace {

// What the signal handlers may touch: a flag for the terminating signals,
// and for the crash signals the terminal settings and the bytes that leave
// the full-screen mode, prepared while curses runs.
volatile std::sig_atomic_t g_caught_signal = 0;
// Filled by Start with tcgetattr; g_terminal_saved says whether it holds valid settings for the
// crash handler and for Restore.
termios g_saved_terminal{};
bool g_terminal_saved = false;
// The leave bytes live in a fixed buffer so the crash handler writes without allocating; a length
// of 0 (before Start, after Restore) means there is nothing to write.
std::array<char, 128> g_leave_sequence{};
std::size_t g_leave_length = 0;

// These only set g_caught_signal; the program then ends through its normal path at the next
// CheckSignals.
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The handling the signals had before the host took them over.
std::array<struct sigaction, kEndingSignals.size()> g_saved_ending{};
std::array<struct sigaction, kCrashSignals.size()> g_saved_crash{};

// Only records the number; CheckSignals turns it into a ProgramExit.
extern "C" void OnEndingSignal(int signal_number) { g_caught_signal = signal_number; }

// Puts the terminal back, then restores the default action and raises the signal again, so the
// process still ends the way that signal ends it.
extern "C" void OnCrashSignal(int signal_number) {
  if (g_leave_length > 0) {
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, g_leave_sequence.data(), g_leave_length);
  }
  if (g_terminal_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// tigetstr gives null for an unknown capability and (char*)-1 for one that is not a string; both
// are skipped. A string that would overflow the buffer is skipped whole, so the sequence never
// ends in half an escape sequence: with 120 bytes used, a 10-byte string is dropped.
void AppendCapability(const char* name) {
  char* text = tigetstr(const_cast<char*>(name));
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
  const std::size_t length = std::strlen(text);
  if (g_leave_length + length > g_leave_sequence.size()) return;
  std::memcpy(g_leave_sequence.data() + g_leave_length, text, length);
  g_leave_length += length;
}

// The previous dispositions are saved so that RemoveSignalHandlers can put each one back.
void InstallSignalHandlers() {
  struct sigaction ending {};
  ending.sa_handler = OnEndingSignal;
  sigemptyset(&ending.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &g_saved_ending[i]);
    // A signal ignored by whoever started the program (nohup) stays ignored.
    if (g_saved_ending[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &ending, nullptr);
  }
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  // SA_RESETHAND: a second crash inside the handler gets the default action instead of entering
  // the handler again.
  crash.sa_flags = static_cast<int>(SA_RESETHAND);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &crash, &g_saved_crash[i]);
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &g_saved_ending[i], nullptr);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &g_saved_crash[i], nullptr);
}

// PC colour number (blue = 1, red = 4) to curses colour (red = 1, blue = 4).
constexpr std::array<int, 8> kCursesColourOfPc = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr char kSizeNotice[] = "needs a terminal of at least 80 x 25 characters";

// A character for a terminal whose locale cannot show Unicode: ASCII stays,
// the line-drawing and block characters become curses' line-drawing set.
chtype NarrowGlyph(std::uint8_t code) {
  // Printable ASCII passes unchanged; every other byte is looked up as Unicode and matched to the
  // nearest line-drawing glyph.
  if (code >= 0x20 && code < 0x7F) return code;
  switch (pc::kCp437ToUnicode[code]) {
    case 0x2500: case 0x2550: return ACS_HLINE;
    case 0x2502: case 0x2551: return ACS_VLINE;
    case 0x250C: case 0x2554: case 0x2552: case 0x2553: return ACS_ULCORNER;
    case 0x2510: case 0x2557: case 0x2555: case 0x2556: return ACS_URCORNER;
    case 0x2514: case 0x255A: case 0x2558: case 0x2559: return ACS_LLCORNER;
    case 0x2518: case 0x255D: case 0x255B: case 0x255C: return ACS_LRCORNER;
    case 0x251C: case 0x2560: case 0x255E: case 0x255F: return ACS_LTEE;
    case 0x2524: case 0x2563: case 0x2561: case 0x2562: return ACS_RTEE;
    case 0x252C: case 0x2566: case 0x2564: case 0x2565: return ACS_TTEE;
    case 0x2534: case 0x2569: case 0x2567: case 0x2568: return ACS_BTEE;
    case 0x253C: case 0x256C: case 0x256A: case 0x256B: return ACS_PLUS;
    case 0x2591: case 0x2592: case 0x2593: return ACS_CKBOARD;
    case 0x2588: case 0x2584: case 0x2580: case 0x258C: case 0x2590: case 0x25A0: return ACS_BLOCK;
    case 0x2191: return ACS_UARROW;
    case 0x2193: return ACS_DARROW;
    case 0x2190: case 0x25C4: return ACS_LARROW;
    case 0x2192: case 0x25BA: return ACS_RARROW;
    case 0x2219: case 0x00B7: case 0x2022: return ACS_BULLET;
    // 0 and the no-break space become blanks; anything else without a glyph here, such as an
    // accented letter, shows as '?'.
    case 0x0000: case 0x00A0: return ' ';
    default: return '?';
  }
}

}  // namespace

// key_defined gives the code curses bound to a sequence, 0 for none or -1 for a conflict; both
// become -1, which no key code matches. The common escape sequences are tried first, then the
// terminal description's names replace them where they exist.
CursesExtendedKeys CursesExtendedKeys::FromTerminal() {
  auto code = [](const char* name) {
    const int c = key_defined(name);
    return c > 0 ? c : -1;
  };
  CursesExtendedKeys k;
  k.ctrl_left = code("\033[1;5D");
  k.ctrl_right = code("\033[1;5C");
  k.ctrl_home = code("\033[1;5H");
  k.ctrl_end = code("\033[1;5F");
  // Names from the terminal's description, where it has them.
  for (auto [name, field] : {std::pair{"kLFT5", &k.ctrl_left}, std::pair{"kRIT5", &k.ctrl_right},
                             std::pair{"kHOM5", &k.ctrl_home}, std::pair{"kEND5", &k.ctrl_end}}) {
    char* sequence = tigetstr(const_cast<char*>(name));
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    const int c = key_defined(sequence);
    if (c > 0) *field = c;
  }
  return k;
}

std::optional<pc::KeyStroke> StrokeForCursesKey(int code, bool is_key_code, const CursesExtendedKeys& extended) {
  if (is_key_code) {
    // KEY_F(n) codes are consecutive, so code - KEY_F(0) is n: KEY_F(3) becomes "F3". F11 and F12
    // fall to the switch and give nothing.
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
      std::string name("F");  // appended: g++ 12 at -O3 reports a false -Wrestrict for "F" + string
      name.append(std::to_string(code - KEY_F(0)));
      return StrokeForName(name);
    }
    // These codes are known only at run time, so they cannot be case labels.
    if (code == extended.ctrl_left) return StrokeForName("C-Left");
    if (code == extended.ctrl_right) return StrokeForName("C-Right");
    if (code == extended.ctrl_home) return StrokeForName("C-Home");
    if (code == extended.ctrl_end) return StrokeForName("C-End");
    switch (code) {
      case KEY_UP: return StrokeForName("Up");
      case KEY_DOWN: return StrokeForName("Down");
      case KEY_LEFT: return StrokeForName("Left");
      case KEY_RIGHT: return StrokeForName("Right");
      case KEY_HOME: return StrokeForName("Home");
      case KEY_END: return StrokeForName("End");
      case KEY_PPAGE: return StrokeForName("PgUp");
      case KEY_NPAGE: return StrokeForName("PgDn");
      case KEY_IC: return StrokeForName("Ins");
      case KEY_DC: return StrokeForName("Del");
      case KEY_ENTER: return StrokeForName("Enter");
      case KEY_BACKSPACE: return StrokeForName("Bksp");
      default: return std::nullopt;
    }
  }
  // nonl() is in effect, so Return arrives as '\r'; '\n' is accepted as well.
  if (code == '\r' || code == '\n') return StrokeForName("Enter");
  if (code == '\t') return StrokeForName("Tab");
  if (code == 0x7F || code == 0x08) return StrokeForName("Bksp");
  if (code == 0x1B) return StrokeForName("Esc");
  // Tab (9), Enter (10, 13) and Backspace (8) were taken above; the rest of 1..26 are Ctrl with a
  // letter: 1 is Ctrl-A, 26 is Ctrl-Z.
  if (code >= 1 && code <= 26) return StrokeForCtrl(static_cast<char>('A' + code - 1));
  if (code >= 0x20 && code < 0x7F) return StrokeForCharacter(static_cast<char>(code));
  // Another character the terminal typed (é, ü): its code page 437 code,
  // as the BIOS stores a character entered with Alt and the keypad.
  if (code > 0x7F) {
    // Only characters with a code page byte of 0x80 or above become strokes, with that byte as the
    // character; the others give nothing.
    if (const auto cp437 = pc::UnicodeToCp437(static_cast<char32_t>(code)); cp437 && *cp437 >= 0x80) {
      return pc::KeyStroke{0, *cp437, false};
    }
  }
  return std::nullopt;
}

// Bits 0-2 are the foreground, 3 bright, 4-6 the background, 7 blink. In mono, mask 0x77 drops
// blink and bright: 0x00 is invisible, 0x70 reverse, 0x01 underlined, anything else normal. In
// colour, 0x1E gives background blue and bright yellow: colour 3 + 8 = 11 with 16 colours, yellow
// with bold otherwise.
TerminalLook LookOfAttribute(std::uint8_t attribute, pc::DisplayAdapter adapter, int colours) {
  TerminalLook look;
  look.blink = (attribute & 0x80) != 0;
  const bool bright = (attribute & 0x08) != 0;
  if (adapter == pc::DisplayAdapter::kHerculesMono || colours < 8) {
    const std::uint8_t kind = attribute & 0x77;
    look.bold = bright;
    if (kind == 0x00) {
      look.invisible = true;
    } else if (kind == 0x70) {
      look.reverse = true;
    } else if (kind == 0x01) {
      look.underline = true;
    }
    return look;
  }
  const int foreground = kCursesColourOfPc[attribute & 0x07];
  look.background = kCursesColourOfPc[(attribute >> 4) & 0x07];
  if (bright && colours >= 16) {
    look.foreground = foreground + 8;
  } else {
    look.foreground = foreground;
    look.bold = bright;
  }
  return look;
}

TerminalHost::TerminalHost(std::string program_name) : program_name_(std::move(program_name)) {}

std::unique_ptr<TerminalHost> TerminalHost::Open(std::string program_name, std::string& error) {
  // Both must be terminals: curses reads keys from one and draws on the other.
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output are not a terminal";
    return nullptr;
  }
  // The user's locale decides the codeset checked below and how ncursesw handles wide characters.
  std::setlocale(LC_ALL, "");
  // Only look the terminal up here: the screen is taken when the program
  // first shows something (Start).
  int setup_error = 0;
  // setupterm only checks that the terminal is known; del_curterm frees that description because
  // newterm builds its own in Start.
  if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK) {
    const char* term = std::getenv("TERM");
    error = "cannot use this terminal (TERM=" + std::string(term != nullptr ? term : "") + ")";
    return nullptr;
  }
  del_curterm(cur_term);
  std::unique_ptr<TerminalHost> host(new TerminalHost(std::move(program_name)));
  // Only the exact codeset name "UTF-8" selects Unicode drawing; any other name uses NarrowGlyph.
  host->utf8_ = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
  return host;
}

bool TerminalHost::Start(std::string& error) {
  // Saved before newterm changes the modes, so the crash handler and Restore return the original
  // settings.
  g_terminal_saved = ::tcgetattr(STDIN_FILENO, &g_saved_terminal) == 0;
  g_caught_signal = 0;
  InstallSignalHandlers();
  // newterm, not initscr: initscr ends the process when the terminal is unknown.
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    RemoveSignalHandlers();
    error = "cannot use this terminal";
    return false;
  }
  active_ = true;
  started_ = true;
  // The sequence is rebuilt for this terminal: reset attributes, show the cursor normally and
  // leave the alternate screen.
  g_leave_length = 0;
  for (const char* capability : {"sgr0", "cnorm", "rmcup"}) AppendCapability(capability);
  // raw delivers Ctrl-C as a key rather than a signal. nodelay makes wget_wch return ERR at once
  // when no key is waiting, which ends the loop in PollKeys. The escape delay (ms) is how long
  // curses waits after Esc for the rest of a sequence.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    // Without colours, colours_ stays 0 and every cell gets the monochrome looks.
    colours_ = COLORS;
  }
  // After newterm, because key_defined works only once curses has started.
  extended_keys_ = CursesExtendedKeys::FromTerminal();
  // The first ShowCursor still calls curs_set, since shown_cursor_visibility_ starts at -1.
  curs_set(0);
  clear();
  return true;
}

void TerminalHost::ShowScreen(pc::Pc& pc) {
  // started_ stays true after Restore, so the screen is taken at most once and never again after
  // ProgramEnding.
  if (active_ || started_) return;
  std::string error;
  if (!Start(error)) {
    std::fprintf(stderr, "%s: %s\n", program_name_.c_str(), error.c_str());
    throw pc::ProgramExit{kExitNoTerminal};
  }
  Draw(pc, true);
}

bool TerminalHost::ScreenUntouched(pc::Pc& pc) {
  const pc::TextScreen::Cells cells = pc.video_bios().text_screen().Snapshot();
  // A screen still entirely default cells means the program has not written to it yet.
  return std::all_of(cells.begin(), cells.end(), [](pc::TextCell c) { return c == pc::TextCell{}; });
}

TerminalHost::~TerminalHost() { Restore(); }

void TerminalHost::Restore() {
  // active_ is cleared first, so a second call returns at once. endwin puts curses' modes back
  // before delscreen frees the screen. tcsetattr then restores the exact saved settings, and the
  // cleared leave length stops the crash handler from writing.
  if (!active_) return;
  active_ = false;
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  g_leave_length = 0;
  if (g_terminal_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  g_terminal_saved = false;
  RemoveSignalHandlers();
}

int TerminalHost::caught_signal() const { return g_caught_signal; }

void TerminalHost::CheckSignals() {
  // Exits like a shell reports a killed process: SIGINT (2) gives 130.
  if (g_caught_signal != 0) throw pc::ProgramExit{128 + g_caught_signal};
}

// curses updates LINES and COLS when the terminal is resized.
bool TerminalHost::LargeEnough() const { return LINES >= pc::TextScreen::kRows && COLS >= pc::TextScreen::kColumns; }

void TerminalHost::Press(pc::Pc& pc, const pc::KeyStroke& stroke) { pc.keyboard_controller().Press(stroke); }

void TerminalHost::PollKeys(pc::Pc& pc) {
  if (!active_) return;
  for (;;) {
    wint_t key = 0;
    // Reads until ERR, so every key already typed is taken in one call.
    const int kind = wget_wch(stdscr, &key);
    if (kind == ERR) return;
    const bool is_key_code = kind == KEY_CODE_YES;
    // A resize redraws everything, which shows or clears the size notice.
    if (is_key_code && key == KEY_RESIZE) {
      Draw(pc, true);
      continue;
    }
    if (!is_key_code && key == 0x1B) {
      // Esc, or Alt with the key that follows at once.
      wint_t next = 0;
      const int next_kind = wget_wch(stdscr, &next);
      // Alt-F arrives as Esc then 'f' and becomes Alt-F. Any other ordinary character is pushed
      // back and read on the next turn, after an Esc stroke; after a key code, Esc and that key;
      // after ERR, Esc alone.
      if (next_kind == OK && next < 0x80 && (std::isalnum(static_cast<int>(next)) != 0 || next == ']')) {
        if (const auto alt = StrokeForAlt(static_cast<char>(next))) Press(pc, *alt);
        continue;
      }
      Press(pc, *StrokeForName("Esc"));
      if (next_kind == OK) {
        unget_wch(static_cast<wchar_t>(next));  // an ordinary key after Esc: read again below
      } else if (next_kind == KEY_CODE_YES) {
        if (const auto s = StrokeForCursesKey(static_cast<int>(next), true, extended_keys_)) Press(pc, *s);
      }
      continue;
    }
    if (const auto stroke = StrokeForCursesKey(static_cast<int>(key), is_key_code, extended_keys_)) Press(pc, *stroke);
  }
}

// Pairs are made on first use and numbered 1, 2, ... in that order. The key fg*8+bg is unique
// because the background is 0..7: fg 11 on bg 1 gives 89. Once COLOR_PAIRS runs out, pair 0 is
// returned and the cell takes the terminal's default colours.
short TerminalHost::PairFor(int foreground, int background) {
  const int key = foreground * 8 + background;
  if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
  const int next = static_cast<int>(pairs_.size()) + 1;
  if (next >= COLOR_PAIRS) return 0;
  init_pair(static_cast<short>(next), static_cast<short>(foreground), static_cast<short>(background));
  pairs_[key] = static_cast<short>(next);
  return static_cast<short>(next);
}

void TerminalHost::DrawCell(int column, int row, pc::TextCell cell, pc::DisplayAdapter adapter) {
  const TerminalLook look = LookOfAttribute(cell.attribute, adapter, colours_);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.underline) attributes |= A_UNDERLINE;
  const bool coloured = adapter != pc::DisplayAdapter::kHerculesMono && colours_ >= 8;
  const short pair = coloured ? PairFor(look.foreground, look.background) : 0;
  // An invisible cell is drawn as a space with its attributes, so its background stays visible.
  const std::uint8_t code = look.invisible ? ' ' : cell.character;
  if (utf8_) {
    // In UTF-8 mode byte 0 is a space; any other byte becomes its Unicode character through the
    // table.
    wchar_t text[2] = {static_cast<wchar_t>(code == 0 ? U' ' : pc::kCp437ToUnicode[code]), L'\0'};
    cchar_t c{};
    setcchar(&c, text, attributes, pair, nullptr);
    mvadd_wch(row, column, &c);
  } else {
    // A narrow chtype carries the glyph, the attributes and the colour pair in one value.
    mvaddch(row, column, NarrowGlyph(code) | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

void TerminalHost::ShowSizeNotice() {
  erase();
  attrset(A_NORMAL);
  const std::string line = program_name_ + " " + kSizeNotice;
  const std::string size = "(this one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  // Centred, clipped to column 0 and cut at COLS: on a 60 x 20 terminal the 22-character size line
  // goes to row 10, column 19.
  mvaddnstr(std::max(0, LINES / 2 - 1), std::max(0, (COLS - static_cast<int>(line.size())) / 2), line.c_str(), COLS);
  mvaddnstr(std::max(0, LINES / 2), std::max(0, (COLS - static_cast<int>(size.size())) / 2), size.c_str(), COLS);
  curs_set(0);
  // Keeps ShowCursor's record in step, so the cursor is shown again after the notice.
  shown_cursor_visibility_ = 0;
}

void TerminalHost::Draw(pc::Pc& pc, bool everything) {
  if (!active_) return;
  if (!LargeEnough()) {
    ShowSizeNotice();
    size_notice_ = true;
    // Forgetting shown_ makes the first full-size draw send every cell.
    shown_.reset();
    refresh();
    return;
  }
  if (size_notice_ || everything) {
    size_notice_ = false;
    shown_.reset();
    // clearok(curscr) makes the next refresh repaint the whole terminal, not only curses'
    // differences, after a notice, resize or child program.
    clearok(curscr, TRUE);
  }
  const pc::TextScreen::Cells cells = pc.video_bios().text_screen().Snapshot();
  const pc::DisplayAdapter adapter = pc.video_bios().adapter();
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * pc::TextScreen::kColumns + column);
      // Unchanged cells are skipped, which saves working out their look again.
      if (shown_ && (*shown_)[i] == cells[i]) continue;
      DrawCell(column, row, cells[i], adapter);
    }
  }
  shown_ = cells;
  ShowCursor(pc);
  refresh();
}

void TerminalHost::ShowCursor(pc::Pc& pc) {
  const pc::CursorShape shape = pc.video_bios().GetCursorShape();
  const pc::CursorPosition at = pc.video_bios().GetCursorPosition();
  const int cell_lines = pc::CellScanLines(pc.video_bios().adapter());
  // An off-screen cursor is hidden and not moved.
  const bool on_screen = at.column < pc::TextScreen::kColumns && at.row < pc::TextScreen::kRows;
  int visibility = 0;
  if (!shape.hidden() && on_screen && shape.start_line <= shape.end_line) {
    visibility = (shape.end_line - shape.start_line + 1) * 2 > cell_lines ? 2 : 1;
  }
  if (visibility != shown_cursor_visibility_) {
    curs_set(visibility);
    shown_cursor_visibility_ = visibility;
  }
  if (on_screen) move(at.row, at.column);
  // Recorded even off screen, for DrawIfDue's comparison.
  shown_cursor_ = at;
}

void TerminalHost::DrawIfDue(pc::Pc& pc, Clock::time_point now) {
  if (now < next_frame_) return;
  // At most one frame per kFrameInterval.
  next_frame_ = now + kFrameInterval;
  if (!active_) {
    // Not active: either already restored (started_) or not yet taken; it is taken only once the
    // program has written to the screen.
    if (started_ || ScreenUntouched(pc)) return;
    ShowScreen(pc);
    return;
  }
  // Only a resize, through PollKeys, replaces the notice.
  if (size_notice_) return;
  const pc::CursorPosition at = pc.video_bios().GetCursorPosition();
  if (shown_ && *shown_ == pc.video_bios().text_screen().Snapshot() && at == shown_cursor_) {
    // Only the cursor's shape may have changed.
    ShowCursor(pc);
    refresh();
    return;
  }
  Draw(pc, false);
}

void TerminalHost::Service(pc::Pc& pc) {
  CheckSignals();
  const Clock::time_point now = Clock::now();
  // Keys are read and frames drawn at most once per kPollInterval. The pacer's SleepNeeded, from
  // virtual and wall time, decides any sleep.
  if (now >= next_poll_) {
    next_poll_ = now + kPollInterval;
    PollKeys(pc);
    DrawIfDue(pc, now);
  }
  const Clock::duration sleep = pacer_.SleepNeeded(pc.Now(), now);
  if (sleep > Clock::duration::zero()) std::this_thread::sleep_for(sleep);
}

void TerminalHost::Idle(pc::Pc& pc) {
  CheckSignals();
  ShowScreen(pc);  // a program that waits for a key shows its screen
  DrawIfDue(pc, Clock::now());
  // Wait a little for a key (or a resize), then take what came.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  ::poll(&input, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPollInterval).count()));
  CheckSignals();
  PollKeys(pc);
  const Clock::time_point now = Clock::now();
  DrawIfDue(pc, now);
  // Moves the virtual clock to the pacer's tick count for now, so waiting keeps DOS time in step
  // with the wall clock.
  pc.JumpTo(pacer_.TicksAt(pc.Now(), now));
}

bool TerminalHost::ConsoleOut(std::span<const std::uint8_t> cp437) {
  // Before the screen is shown the text goes to the terminal as it is;
  // afterwards it would only disturb the screen.
  if (!started_) return WriteConsole(cp437);
  // Text after the screen is taken is dropped but still reported as written.
  return true;
}

void TerminalHost::RingBell() {
  const Clock::time_point now = Clock::now();
  // Bells within 250 ms of the last are dropped, so a burst rings once; beep is called only while
  // curses has the terminal.
  if (now - last_bell_ < std::chrono::milliseconds(250)) return;
  last_bell_ = now;
  if (active_) beep();
}

void TerminalHost::Beep(pc::Pc&) { RingBell(); }

void TerminalHost::AudioOut(pc::Pc&, std::span<const std::int16_t> samples) {
  // The terminal has no tones: a sound that starts rings the bell once.
  constexpr int kAudibleStep = 2000;
  for (std::int16_t s : samples) {
    // From level 0, a sample of 3000 differs by 3000 > 2000: one bell, the level becomes 3000 and
    // the rest of the block is ignored. Otherwise the level follows the last sample, so a slow
    // change never rings.
    if (std::abs(s - sound_level_) > kAudibleStep) {
      RingBell();
      sound_level_ = s;
      return;
    }
  }
  if (!samples.empty()) sound_level_ = samples.back();
}

void TerminalHost::BeforeVideoModeSet(pc::Pc&, std::uint8_t) {}

void TerminalHost::ProgramEnding(pc::Pc& pc, int) {
  // Brings the screen up to date before the terminal is given back.
  if (active_) Draw(pc, false);
  Restore();
}

pc::ChildOutcome TerminalHost::RunChildProgram(pc::Pc& pc, const pc::ChildProgram& program) {
  const bool was_active = active_;
  if (was_active) {
    // def_prog_mode saves curses' modes so reset_prog_mode can return to them; endwin gives the
    // child the normal terminal.
    def_prog_mode();
    endwin();
  }
  const Clock::time_point started = Clock::now();
  const pc::ChildOutcome outcome = RunChildAndWait(program);
  const Clock::duration ran = Clock::now() - started;
  if (was_active) {
    reset_prog_mode();
    // flushinp drops keys typed while the child ran; Draw(true) repaints what the child covered.
    flushinp();
    Draw(pc, true);
  }
  // The DOS clock moves on by the time the child ran.
  const auto ran_us = std::chrono::duration_cast<std::chrono::microseconds>(ran).count();
  // A child that ran 2 s moves the clock by the ticks for 2,000,000 microseconds, whether or not
  // the screen was taken.
  if (ran_us > 0) pc.JumpTo(pc.Now() + pc::MicrosecondsToTicks(static_cast<std::uint64_t>(ran_us)));
  return outcome;
}

}  // namespace host
