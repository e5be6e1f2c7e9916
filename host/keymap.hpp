#pragma once
// Key translation shared by the hosts: what a PC keyboard (US layout) sends
// for a key, and what the BIOS stores for it.
#include <optional>
#include <string_view>

#include "pc/keyboard.hpp"

namespace host {

// A printable ASCII character typed on the keyboard (shifted if it needs it).
std::optional<pc::KeyStroke> StrokeForCharacter(char c);

// Named keys of the key script and the window hosts:
// Enter Esc Tab Space Bksp Up Down Left Right Home End PgUp PgDn Ins Del
// C-Left C-Right C-End C-Home C-Break F1..F10, A-x (Alt with a letter or digit), A-], C-x (Ctrl with a letter).
std::optional<pc::KeyStroke> StrokeForName(std::string_view name);

// Alt with a letter, a digit or "]".
std::optional<pc::KeyStroke> StrokeForAlt(char c);

// Ctrl with a letter (the control character in the low byte).
std::optional<pc::KeyStroke> StrokeForCtrl(char c);

}  // namespace host
