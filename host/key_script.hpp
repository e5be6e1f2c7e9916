#pragma once
// The key script of the headless host (TOV_KEYS): a list of tokens separated
// by blanks.
//
//   x           one printable character, typed as written
//   "text"      each character of the text
//   Enter Esc Tab Space Bksp Up Down Left Right Home End PgUp PgDn Ins Del
//   C-Left C-Right C-End C-Break F1..F10 A-x (Alt with a letter or digit) A-]
//   C-x         Ctrl with a letter
//   wait:N      N milliseconds of virtual time pass before the next token
//   mouse:N     N mickeys of horizontal mouse motion (negative: to the left)
//   shot:FILE   the screen as PNG, once the program waits for input again
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/keyboard.hpp"

namespace host {

struct ScriptKey {
  pc::KeyStroke stroke;
};
struct ScriptWait {
  std::uint32_t milliseconds = 0;
};
struct ScriptMouse {
  int mickeys = 0;
};
struct ScriptShot {
  std::string file;
};
using ScriptStep = std::variant<ScriptKey, ScriptWait, ScriptMouse, ScriptShot>;

struct KeyScript {
  std::vector<ScriptStep> steps;
  std::string error;  // empty when the script was understood
};

KeyScript ParseKeyScript(std::string_view text);

}  // namespace host
