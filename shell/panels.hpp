#pragma once
// The shell's drawing routines and fixed panels: frames written straight
// into the text buffer, centred texts, the processing, playing, help and
// about panels, the error panel, the two-tone beep and the cursor shapes.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/console.hpp"

namespace vantov {

// Text attributes of the shell's screen.
inline constexpr std::uint8_t kFrameAttribute = 0x17;    // white on blue
inline constexpr std::uint8_t kPanelAttribute = 0x13;    // cyan on blue
inline constexpr std::uint8_t kHeaderAttribute = 0x1E;   // yellow on blue
inline constexpr std::uint8_t kHighlightAttribute = 0x70;  // black on grey
inline constexpr std::uint8_t kBlinkingAttribute = 0x9E;   // blinking yellow on blue

enum class CursorShape { kNormal, kHidden, kBlock };
void SetCursorShape(Machine& machine, CursorShape shape);

// A frame of W+1 columns and H+1 rows at the cursor: lines in the current
// attribute, corners in 0x13 (DrawFrame) or the current attribute
// (DrawOuterFrame), interior blanks in `fill`. Leaves `fill` as the current
// attribute and the cursor at (x0 + 2, y0 + 1).
void DrawFrame(Console& console, int width, int height, std::uint8_t fill);
void DrawOuterFrame(Console& console, int width, int height, std::uint8_t fill);

// The text centred on column 60 (the right panel) or 41 (the screen) in the
// cursor's row; then the start of the next row.
void WritePanelCentered(Console& console, std::string_view text);
void WriteScreenCentered(Console& console, std::string_view text);

// The right panel's frame: columns 41..79, rows 6..22.
void DrawPanelFrame(Console& console);

void ProcessingScreen(Console& console);
void PlayingScreen(Console& console);
void HelpPanel(Console& console);
// Returns after a key (both bytes of an extended key are taken).
void AboutScreen(Console& console);

// Two tones: 528 Hz then 440 Hz, 100 ms each.
void Beep(Machine& machine);

// The error panel for a DOS error code; returns after a key.
void ErrorScreen(Console& console, int dos_error_code);
// The message for a DOS error code, or empty for an unknown code.
std::string DosErrorMessage(int dos_error_code);

// Credit lines and the about panel's texts.
inline constexpr std::string_view kTitle = "VANTELO FOR TOV v1.06 -- A SOUND PROCESSING SHELL";
inline constexpr std::string_view kShellCredit = "Browse, play and edit your sound samples";
inline constexpr std::string_view kEditorCredit = "Sounds are played and edited by TOVARO v1.06";

}  // namespace vantov
