/*
 * Draws the shell's fixed screen pieces through Console: framed boxes, centred lines, and the
 * panels shown in the right-hand box at columns 41..79, rows 6..22. Each panel that draws a frame
 * starts from DrawPanelFrame, which blanks that box, then writes its texts at fixed coordinates,
 * so panels replace one another in the same space. The wait, about and error panels hide the
 * cursor. The about and error panels block until a key arrives, consume it with TakeKey and then
 * restore the normal cursor.
 */
#include "panels.hpp"

#include "shell/text_rules.hpp"

namespace vantov {
namespace {

// Cell characters for the frame's lines and corners, placed with Console::Put and never through
// the cursor.
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kTopLeft = 0xDA;
constexpr std::uint8_t kTopRight = 0xBF;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;

// Draws the edges first, then the four corners in their own attribute, then blanks the interior,
// so a width or height of 1 or less gives only lines and corners. Example: DrawPanelFrame's cursor
// (41,6) with width 38 and height 16 puts edges at columns 41 and 79 and rows 6 and 22, and blanks
// columns 42..78 of rows 7..21.
void DrawFrameWithCorners(Console& console, int width, int height, std::uint8_t fill, std::uint8_t corners) {
  const int x0 = console.column();
  const int y0 = console.row();
  // The current attribute colours the straight lines, so callers choose it before the call.
  const std::uint8_t lines = console.attribute();
  for (int x = x0 + 1; x <= x0 + width - 1; ++x) {
    console.Put(x, y0, kHorizontal, lines);
    console.Put(x, y0 + height, kHorizontal, lines);
  }
  for (int y = y0 + 1; y <= y0 + height - 1; ++y) {
    console.Put(x0, y, kVertical, lines);
    console.Put(x0 + width, y, kVertical, lines);
  }
  console.Put(x0, y0, kTopLeft, corners);
  console.Put(x0 + width, y0, kTopRight, corners);
  console.Put(x0, y0 + height, kBottomLeft, corners);
  console.Put(x0 + width, y0 + height, kBottomRight, corners);
  for (int y = y0 + 1; y <= y0 + height - 1; ++y) {
    for (int x = x0 + 1; x <= x0 + width - 1; ++x) console.Put(x, y, ' ', fill);
  }
  // Callers can then write inside the frame, in the fill colours, without setting the attribute or
  // cursor again.
  console.SetAttribute(fill);
  console.GoTo(x0 + 2, y0 + 1);
}

// Only the cursor's row is kept; the column of any earlier GoTo is discarded. Example: "*** PLEASE
// WAIT ***" has 19 characters, so with centre 60 it starts at column 60 - 9 = 51. Odd lengths lean
// one cell to the right of the centre.
void WriteCentered(Console& console, std::string_view text, int centre_column) {
  console.GoTo(centre_column - static_cast<int>(text.size() / 2), console.row());
  console.Write(text);
  console.NextRow();
}

// The processing and playing panels differ only in their header and text.
void WaitPanel(Console& console, std::string_view header, std::string_view text) {
  // The header goes to row 5 above the frame; its trailing spaces overwrite a longer header left
  // there by an earlier panel.
  SetCursorShape(console.machine(), CursorShape::kHidden);
  console.Write(42, 5, kHeaderAttribute, header);
  DrawPanelFrame(console);
  // GoTo only picks the row here, since WritePanelCentered sets the column. The blinking line sits
  // on row 11 and the panel's text on row 13, and the cursor is parked at (1,1) afterwards.
  console.GoTo(1, 11);
  console.SetAttribute(kBlinkingAttribute);
  WritePanelCentered(console, "*** PLEASE WAIT ***");
  console.GoTo(1, 13);
  console.SetAttribute(kPanelAttribute);
  WritePanelCentered(console, text);
  console.GoTo(1, 1);
}

// Takes the waiting key, both bytes of an extended key.
void TakeKey(Console& console) {
  if (console.ReadKey() == 0) console.ReadKey();
}

}  // namespace

// The two values are the start and end lines of the cursor passed on to the machine. A value
// outside the three cases matches no branch and leaves the cursor unchanged.
void SetCursorShape(Machine& machine, CursorShape shape) {
  switch (shape) {
    case CursorShape::kNormal:
      machine.SetCursorType(6, 7);
      break;
    case CursorShape::kHidden:
      machine.SetCursorType(0x20, 0);
      break;
    case CursorShape::kBlock:
      machine.SetCursorType(0, 7);
      break;
  }
}

void DrawFrame(Console& console, int width, int height, std::uint8_t fill) {
  DrawFrameWithCorners(console, width, height, fill, kPanelAttribute);
}

void DrawOuterFrame(Console& console, int width, int height, std::uint8_t fill) {
  DrawFrameWithCorners(console, width, height, fill, console.attribute());
}

void WritePanelCentered(Console& console, std::string_view text) { WriteCentered(console, text, 60); }
void WriteScreenCentered(Console& console, std::string_view text) { WriteCentered(console, text, 41); }

void DrawPanelFrame(Console& console) {
  console.GoTo(41, 6);
  console.SetAttribute(kPanelAttribute);
  DrawFrame(console, 38, 16, kPanelAttribute);
}

void ProcessingScreen(Console& console) {
  WaitPanel(console, "PROCESSING REQUEST...                ", "Processing Your Request");
}

void PlayingScreen(Console& console) {
  WaitPanel(console, "PLAYING SAMPLE...         ESC TO EXIT", "Playing Your Sound Sample");
}

void HelpPanel(Console& console) {
  DrawPanelFrame(console);
  static constexpr std::string_view kLines[] = {
      "To Select a SoundFile:",
      "  o Press ? or ? to move the high-",
      "    lighted cursor over the",
      "    desired file or press the",
      "    first letter of desired file.",
      "  o Press ???.",
      "",
      "To Select a Command:",
      "  o Press ? or ? to move the high-",
      "    lighted cursor over the",
      "    desired feature or use an",
      "    alt-key combination.",
      "  o Press ???.",
  };
  int row = 8;
  // The lines fill rows 8..20 from column 43, one per row, the empty string included, so the two
  // groups stay seven rows apart.
  for (const std::string_view line : kLines) console.Write(43, row++, kPanelAttribute, line);
  // Each glyph below lands on a question mark of the lines above. Column 53 is offset 10 of "  o
  // Press ? or ?" written from column 43, and column 58 is offset 15. The question marks sit on
  // rows 9, 13, 16 and 20, and the glyphs are drawn over them in the header attribute.
  const std::string_view enter_key = "\x11\xC4\xD9";
  console.Write(53, 9, kHeaderAttribute, "\x18");
  console.Write(58, 9, kHeaderAttribute, "\x19");
  console.Write(53, 13, kHeaderAttribute, enter_key);
  console.Write(53, 16, kHeaderAttribute, "\x1B");
  console.Write(58, 16, kHeaderAttribute, "\x1A");
  console.Write(53, 20, kHeaderAttribute, enter_key);
}

void AboutScreen(Console& console) {
  console.Write(42, 5, kHeaderAttribute, "ABOUT THIS SOFTWARE       ESC TO EXIT");
  DrawPanelFrame(console);
  static constexpr std::string_view kShellLines[] = {
      "A menu shell for 8-bit sound",
      "samples: lists the sounds of a",
      "directory with their descriptions,",
      "plays them and opens the editor.",
  };
  static constexpr std::string_view kEditorLines[] = {
      "The sample editor: waveforms,",
      "marks, cut and paste, echo, mix.",
  };
  console.Write(43, 8, kPanelAttribute, "VANTELO FOR TOV VERSION 1.06");
  int row = 9;
  for (const std::string_view line : kShellLines) console.Write(43, row++, kPanelAttribute, line);
  console.Write(43, 14, kPanelAttribute, "TOVARO VERSION 1.0");
  row = 15;
  for (const std::string_view line : kEditorLines) console.Write(43, row++, kPanelAttribute, line);
  console.Write(43, 18, kPanelAttribute, "Free software, without warranty.");

  SetCursorShape(console.machine(), CursorShape::kHidden);
  constexpr std::string_view kMarqueeNotice =
      "Tovaro sample workshop -- the shell, the editor and the patcher work together.   ";
  constexpr int kMarqueeWidth = 35;
  std::size_t position = 0;
  while (!console.KeyPressed()) {
    const std::string clock = DateTimeText(console.machine().Now());
    // The scrolled text is rebuilt on every step from the current clock, at most 22 characters,
    // and the notice, so the time inside the marquee stays current while it scrolls.
    const std::string text = clock.substr(0, 22) + " " + std::string(kMarqueeNotice);
    std::string window;
    // The 35-character window wraps past the end of the text. With a text of N characters and
    // position N - 5, it shows the last 5 characters followed by the first 30.
    for (int i = 0; i < kMarqueeWidth; ++i) window.push_back(text[(position + static_cast<std::size_t>(i)) % text.size()]);
    console.Write(43, 20, kPanelAttribute, window);
    position = (position + 1) % text.size();
    // One step per two changes of the clock text (a tick or two of the DOS clock).
    std::string last = clock;
    // The wait ends early on a key so the panel reacts without finishing the step; Idle is called
    // on every check.
    for (int changes = 0; changes < 2 && !console.KeyPressed();) {
      console.Idle();
      const std::string now = DateTimeText(console.machine().Now());
      if (now != last) {
        last = now;
        ++changes;
      }
    }
  }
  // The key that stopped the marquee is read here so it does not reach the main menu loop.
  TakeKey(console);
  SetCursorShape(console.machine(), CursorShape::kNormal);
}

void Beep(Machine& machine) {
  machine.Tone(528, 100);
  machine.Tone(440, 100);
}

std::string DosErrorMessage(int dos_error_code) {
  switch (dos_error_code) {
    case 2:
      return "Unable to locate file";
    case 3:
      return "Unable to access path";
    case 5:
      return "File/Directory access denied";
    case 252:
      return "Unable to Add Double-Dots (..)";
    case 255:
      return "Drive request failure";
    default:
      return "";
  }
}

void ErrorScreen(Console& console, int dos_error_code) {
  DrawPanelFrame(console);
  // One tone pair sounds before the title line is written and another after it.
  Beep(console.machine());
  console.GoTo(1, 10);
  console.SetAttribute(kHeaderAttribute);
  WritePanelCentered(console, "SYSTEM ERROR!");
  Beep(console.machine());
  console.SetAttribute(kPanelAttribute);
  const std::string message = DosErrorMessage(dos_error_code);
  if (!message.empty()) {
    console.GoTo(1, 11);
    WritePanelCentered(console, message);
  } else {
    // An unknown code is written from column 43 inside the frame rather than centred, as in "Error
    // Code 7 is unknown".
    console.GoTo(43, 11);
    console.Write("Error Code " + DecimalText(dos_error_code) + " is unknown");
  }
  // One empty row before the closing line.
  console.NextRow();
  SetCursorShape(console.machine(), CursorShape::kHidden);
  WritePanelCentered(console, "Press any key to clear error");
  // Blocks for one key, reading the second byte of an extended key as well.
  TakeKey(console);
  SetCursorShape(console.machine(), CursorShape::kNormal);
}

}  // namespace vantov
