#pragma once
// The command bar's menus and which key runs which command in which menu.
#include <cstdint>
#include <string_view>

namespace tov {

enum class Command : std::uint8_t {
  None,
  ShowMenu,       // argument: the menu number
  ToggleMarking,
  Play,           // argument: the play mode
  Load, Save, Exit,
  ZoomIn, ZoomOut, ZoomAll, ZoomHalf, Screen, Envelope, EnvelopeBoth,
  Back, Zero, Echo, Two2one, One2two, Swap, AddSpace, Resample,
  Volume, MaxVolume, Type, Hertz, EnvelopeFix, Both, Output,
  Cut, Copy, Paste, Over, Delete, Clear,
  Record,
  LoopOnOff, MarkBegin, MarkEnd, SeekForward, SeekBackward,
  MainMenu,       // Esc and Enter
  OtherMark,      // Tab
  SwitchWindow,   // Space
  MoveOrScroll,   // argument: columns (+1, -1, +15, -15)
  Undo,           // Ctrl-Z
  Redo,           // Ctrl-Y
};

struct Action {
  Command command = Command::None;
  int argument = 0;
  bool needs_marks = false;  // does nothing while the marks are hidden
  friend constexpr bool operator==(const Action&, const Action&) = default;
};

// Menu numbers.
inline constexpr std::uint8_t kMainMenu = 0;
inline constexpr std::uint8_t kPlayMenu = 1;
inline constexpr std::uint8_t kFileMenu = 2;
inline constexpr std::uint8_t kZoomMenu = 4;
inline constexpr std::uint8_t kMixMenu = 5;
inline constexpr std::uint8_t kSetupMenu = 6;
inline constexpr std::uint8_t kBufferMenu = 7;
inline constexpr std::uint8_t kDigitizeMenu = 8;
inline constexpr std::uint8_t kLoopMenu = 9;

// The text of a menu: a nine-character title, then its entries. Number 3
// (and any other) has none.
std::string_view MenuText(std::uint8_t menu);

// The action for a key read in `menu`. A plain key (`extended` false) is the
// character after ASCII upper-casing and is looked up in the menu's own keys,
// then in the keys of every menu; an extended key is its scan code and is
// looked up only among the extended keys. Unknown keys give Command::None.
Action ActionForKey(std::uint8_t menu, std::uint8_t key, bool extended);

}  // namespace tov
