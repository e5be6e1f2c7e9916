/*
 * Maps keys to editor actions and supplies each menu's text. ActionForKey looks a plain key up
 * first in kMenuKeys for the current menu, then treats a digit as a play command, then tries
 * kEveryMenuKeys; an extended scan code goes only to kExtendedKeys. The capital letters in each
 * MenuText entry match the letters bound in kMenuKeys for that menu. The tables are built at
 * compile time from the Do, WithMarks and Menu helpers.
 */
#include "command_keys.hpp"

#include <array>

#include "editor/sound/play_command.hpp"

namespace tov {
namespace {

// One key of one menu; the same letter can mean different actions in different menus, as 'L' opens
// the loop menu from the main menu but loads in the file menu.
struct KeyBinding {
  std::uint8_t menu;
  std::uint8_t key;
  Action action;
};

// The argument defaults to 0 and only ShowMenu, Play and MoveOrScroll use it here; needs_marks
// stays false, so Dispatch runs the action even with the marks hidden.
constexpr Action Do(Command c, int argument = 0) { return Action{c, argument, false}; }
// Dispatch drops an action built here without effect while the marks are hidden.
constexpr Action WithMarks(Command c) { return Action{c, 0, true}; }
// Opens menu n by passing its number as the ShowMenu argument.
constexpr Action Menu(std::uint8_t n) { return Do(Command::ShowMenu, n); }

// Searched linearly for the first entry matching both the current menu and the key. Only
// upper-case letters appear, which works because Turn upper-cases plain keys before the lookup.
constexpr std::array kMenuKeys = {
    KeyBinding{kMainMenu, 'F', Menu(kFileMenu)},
    KeyBinding{kMainMenu, 'P', Menu(kPlayMenu)},
    KeyBinding{kMainMenu, 'A', Do(Command::ToggleMarking)},
    KeyBinding{kMainMenu, 'B', Menu(kBufferMenu)},
    KeyBinding{kMainMenu, 'Z', Menu(kZoomMenu)},
    KeyBinding{kMainMenu, 'M', Menu(kMixMenu)},
    KeyBinding{kMainMenu, 'L', Menu(kLoopMenu)},
    KeyBinding{kMainMenu, 'D', Menu(kDigitizeMenu)},
    KeyBinding{kMainMenu, 'S', Menu(kSetupMenu)},

    KeyBinding{kPlayMenu, 'A', Do(Command::Play, static_cast<int>(PlayMode::All))},
    KeyBinding{kPlayMenu, 'M', Do(Command::Play, static_cast<int>(PlayMode::Marked))},
    KeyBinding{kPlayMenu, 'L', Do(Command::Play, static_cast<int>(PlayMode::Loop))},

    KeyBinding{kFileMenu, 'L', Do(Command::Load)},
    KeyBinding{kFileMenu, 'S', Do(Command::Save)},
    KeyBinding{kFileMenu, 'E', Do(Command::Exit)},

    KeyBinding{kZoomMenu, 'I', WithMarks(Command::ZoomIn)},
    KeyBinding{kZoomMenu, 'O', Do(Command::ZoomOut)},
    KeyBinding{kZoomMenu, 'A', Do(Command::ZoomAll)},
    KeyBinding{kZoomMenu, 'H', Do(Command::ZoomHalf)},
    KeyBinding{kZoomMenu, 'S', Do(Command::Screen)},
    KeyBinding{kZoomMenu, 'E', Do(Command::Envelope)},
    KeyBinding{kZoomMenu, 'B', Do(Command::EnvelopeBoth)},

    KeyBinding{kMixMenu, 'B', Do(Command::Back)},
    KeyBinding{kMixMenu, 'Z', Do(Command::Zero)},
    KeyBinding{kMixMenu, 'E', Do(Command::Echo)},
    KeyBinding{kMixMenu, 'T', Do(Command::Two2one)},
    KeyBinding{kMixMenu, 'O', Do(Command::One2two)},
    KeyBinding{kMixMenu, 'W', Do(Command::Swap)},
    KeyBinding{kMixMenu, 'A', WithMarks(Command::AddSpace)},
    KeyBinding{kMixMenu, 'R', Do(Command::Resample)},

    KeyBinding{kSetupMenu, 'V', Do(Command::Volume)},
    KeyBinding{kSetupMenu, 'M', Do(Command::MaxVolume)},
    KeyBinding{kSetupMenu, 'T', Do(Command::Type)},
    KeyBinding{kSetupMenu, 'H', Do(Command::Hertz)},
    KeyBinding{kSetupMenu, 'E', Do(Command::EnvelopeFix)},
    KeyBinding{kSetupMenu, 'B', Do(Command::Both)},
    KeyBinding{kSetupMenu, 'O', Do(Command::Output)},

    KeyBinding{kBufferMenu, 'U', WithMarks(Command::Cut)},
    KeyBinding{kBufferMenu, 'C', WithMarks(Command::Copy)},
    KeyBinding{kBufferMenu, 'P', WithMarks(Command::Paste)},
    KeyBinding{kBufferMenu, 'O', WithMarks(Command::Over)},
    KeyBinding{kBufferMenu, 'D', WithMarks(Command::Delete)},
    KeyBinding{kBufferMenu, 'L', Do(Command::Clear)},

    KeyBinding{kDigitizeMenu, 'R', Do(Command::Record)},

    KeyBinding{kLoopMenu, 'O', Do(Command::LoopOnOff)},
    KeyBinding{kLoopMenu, 'B', WithMarks(Command::MarkBegin)},
    KeyBinding{kLoopMenu, 'E', WithMarks(Command::MarkEnd)},
    KeyBinding{kLoopMenu, 'F', Do(Command::SeekForward)},
    KeyBinding{kLoopMenu, 'S', Do(Command::SeekBackward)},
};

// A key bound the same way in every menu; both the plain and the extended global tables use it.
struct GlobalKey {
  std::uint8_t key;
  Action action;
};

// Reached only after the current menu's letters and the digits miss; none of these keys is a
// letter or digit, so no menu binding hides one. Esc and Enter both return to the main menu.
constexpr std::array kEveryMenuKeys = {
    GlobalKey{0x1B, Do(Command::MainMenu)},
    GlobalKey{0x0D, Do(Command::MainMenu)},
    GlobalKey{0x09, Do(Command::OtherMark)},
    GlobalKey{0x1A, Do(Command::Undo)},  // Ctrl-Z
    GlobalKey{0x19, Do(Command::Redo)},  // Ctrl-Y
    GlobalKey{' ', Do(Command::SwitchWindow)},
    GlobalKey{'.', WithMarks(Command::ZoomIn)},
    GlobalKey{',', Do(Command::ZoomOut)},
    GlobalKey{'-', WithMarks(Command::Cut)},
    GlobalKey{'*', WithMarks(Command::Copy)},
    GlobalKey{'+', WithMarks(Command::Paste)},
};

// Scan codes read after a zero byte, so they share no number space with plain keys: 0x19 is Alt-P
// here but Ctrl-Y in the plain table. F1 to F9 repeat the main menu's choices in order, F3
// toggling marking as 'A' does there.
constexpr std::array kExtendedKeys = {
    GlobalKey{0x4D, Do(Command::MoveOrScroll, +1)},   // Right
    GlobalKey{0x4B, Do(Command::MoveOrScroll, -1)},   // Left
    GlobalKey{0x74, Do(Command::MoveOrScroll, +15)},  // Ctrl-Right
    GlobalKey{0x73, Do(Command::MoveOrScroll, -15)},  // Ctrl-Left
    GlobalKey{0x3B, Menu(kFileMenu)},                 // F1
    GlobalKey{0x3C, Menu(kPlayMenu)},                 // F2
    GlobalKey{0x3D, Do(Command::ToggleMarking)},      // F3
    GlobalKey{0x3E, Menu(kBufferMenu)},               // F4
    GlobalKey{0x3F, Menu(kZoomMenu)},                 // F5
    GlobalKey{0x40, Menu(kMixMenu)},                  // F6
    GlobalKey{0x41, Menu(kLoopMenu)},                 // F7
    GlobalKey{0x42, Menu(kDigitizeMenu)},             // F8
    GlobalKey{0x43, Menu(kSetupMenu)},                // F9
    GlobalKey{0x44, Do(Command::Both)},               // F10
    GlobalKey{0x1E, WithMarks(Command::AddSpace)},    // Alt-A
    GlobalKey{0x30, Do(Command::Back)},               // Alt-B
    GlobalKey{0x2E, Do(Command::Echo)},               // Alt-C
    GlobalKey{0x12, Do(Command::Envelope)},           // Alt-E
    GlobalKey{0x21, Do(Command::ZoomHalf)},           // Alt-F
    GlobalKey{0x23, Do(Command::Hertz)},              // Alt-H
    GlobalKey{0x26, Do(Command::Load)},               // Alt-L
    GlobalKey{0x18, Do(Command::Output)},             // Alt-O
    GlobalKey{0x19, Do(Command::LoopOnOff)},          // Alt-P
    GlobalKey{0x13, Do(Command::Resample)},           // Alt-R
    GlobalKey{0x1F, Do(Command::Save)},               // Alt-S
    GlobalKey{0x14, Do(Command::Type)},               // Alt-T
    GlobalKey{0x2F, Do(Command::Volume)},             // Alt-V
    GlobalKey{0x11, Do(Command::Swap)},               // Alt-W
    GlobalKey{0x2C, Do(Command::Zero)},               // Alt-Z
    GlobalKey{0x78, Do(Command::One2two)},            // Alt-1
    GlobalKey{0x79, Do(Command::Two2one)},            // Alt-2
    GlobalKey{0x7A, WithMarks(Command::MarkBegin)},   // Alt-3
    GlobalKey{0x7B, WithMarks(Command::MarkEnd)},     // Alt-4
    GlobalKey{0x7C, Do(Command::SeekBackward)},       // Alt-5
    GlobalKey{0x7D, Do(Command::SeekForward)},        // Alt-6
};

// Linear search returning the first match, or a default Action (Command::None, argument 0, no
// marks needed) when the key is absent. Each entry is read as a GlobalKey, so this serves only the
// two global tables.
template <typename Table>
Action Find(const Table& table, std::uint8_t key) {
  for (const GlobalKey& entry : table) {
    if (entry.key == key) return entry.action;
  }
  return Action{};
}

}  // namespace

// Each text starts with a nine-character title, padded with spaces, that DrawMenu writes apart
// from the entries.
std::string_view MenuText(std::uint8_t menu) {
  switch (menu) {
    case kMainMenu: return "Main:    File   Play   mArk   Buffer   Zoom   Mix   Loop   Digitize   Setup";
    case kPlayMenu: return "Play:    All   Marked   Loop";
    case kFileMenu: return "File:    Load   Save   Exit";
    case kZoomMenu: return "Zoom:    In   Out   All   Half   Screen   Envelope   envelope Both";
    case kMixMenu: return "Mix:     Back   Zero   Echo   Two2one   One2two   sWap   Add space   Resample";
    case kSetupMenu: return "Setup:   Volume   Max volume   Type   Hertz   Envelope fix   Both   Output";
    case kBufferMenu: return "Buffer:  cUt   Copy   Paste   Over   Delete   cLear";
    case kDigitizeMenu: return "Digitize:Record";
    case kLoopMenu: return "Loop:    On/off   mark Begin   mark End   seek Forward   Seek backward";
    // Menu 3 and any unknown number give an empty view, for which DrawMenu only clears the bar.
    default: return {};
  }
}

Action ActionForKey(std::uint8_t menu, std::uint8_t key, bool extended) {
  if (extended) return Find(kExtendedKeys, key);
  // The current menu's own letters win over every other plain binding.
  for (const KeyBinding& binding : kMenuKeys) {
    if (binding.menu == menu && binding.key == key) return binding.action;
  }
  // A digit plays in every menu, since no menu binds a digit; '7' passes 7 to DigitPlayMode.
  if (key >= '0' && key <= '9') return Do(Command::Play, static_cast<int>(DigitPlayMode(key - '0')));
  return Find(kEveryMenuKeys, key);
}

}  // namespace tov
