#pragma once
// What the PC keyboard sends for the keys of an SDL window.
//
// Printable characters arrive as SDL text input and are typed as written
// (so the user's own keyboard layout decides what a key types). The other
// keys arrive as key presses: Enter, Esc, Tab, Backspace, the cursor block,
// F1..F10, Ctrl with a cursor key, a letter, Pause or Scroll Lock (Ctrl-Break),
// and Alt with a letter, a digit or "]". Either Alt key acts as the PC's Alt.
#include <SDL.h>

#include <optional>
#include <string_view>

#include "pc/keyboard.hpp"

namespace host {

// The stroke for a key press, or nothing when the key types a character
// (then the text input that follows carries it) or has no PC meaning.
std::optional<pc::KeyStroke> StrokeForSdlKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// The stroke for one typed character (ASCII 20h..7Eh); nothing otherwise.
std::optional<pc::KeyStroke> StrokeForSdlText(std::string_view utf8);

}  // namespace host
