/*
 * Maps an SDL key press to a PC stroke in a fixed order: Ctrl with Pause or Scroll Lock becomes
 * Ctrl-Break, then the named-key table (with its Ctrl name where it has one), then Alt with a
 * letter, a digit or "]", then Ctrl with a letter. Anything else is left to the text input that
 * follows. Text maps only single-byte strings, through StrokeForCharacter.
 */
#include "sdl_keys.hpp"

#include <array>

#include "host/keymap.hpp"

namespace host {
namespace {

struct NamedKey {
  SDL_Keycode key;
  std::string_view name;       // without Ctrl
  std::string_view ctrl_name;  // with Ctrl, when the PC tells it apart
};

// An empty ctrl_name means Ctrl makes no difference for that key, so the plain name is used. Both
// Enter keys type the same stroke.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {SDLK_RETURN, "Enter", ""},   {SDLK_KP_ENTER, "Enter", ""},  {SDLK_ESCAPE, "Esc", ""},
    {SDLK_TAB, "Tab", ""},        {SDLK_BACKSPACE, "Bksp", ""},  {SDLK_UP, "Up", ""},
    {SDLK_DOWN, "Down", ""},      {SDLK_LEFT, "Left", "C-Left"}, {SDLK_RIGHT, "Right", "C-Right"},
    {SDLK_HOME, "Home", "C-Home"}, {SDLK_END, "End", "C-End"},   {SDLK_PAGEUP, "PgUp", ""},
    {SDLK_PAGEDOWN, "PgDn", ""},  {SDLK_INSERT, "Ins", ""},      {SDLK_DELETE, "Del", ""},
    {SDLK_F1, "F1", ""},          {SDLK_F2, "F2", ""},           {SDLK_F3, "F3", ""},
    {SDLK_F4, "F4", ""},          {SDLK_F5, "F5", ""},           {SDLK_F6, "F6", ""},
    {SDLK_F7, "F7", ""},          {SDLK_F8, "F8", ""},           {SDLK_F9, "F9", ""},
    {SDLK_F10, "F10", ""},
}};

bool IsLetter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }
bool IsDigit(SDL_Keycode key) { return key >= SDLK_0 && key <= SDLK_9; }

}  // namespace

std::optional<pc::KeyStroke> StrokeForSdlKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Matched by scancode and before the table, so these keys give Ctrl-Break whatever keycode the
  // layout assigns.
  if (ctrl && (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK)) {
    return StrokeForName("C-Break");
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.key != key) continue;
    // A table match returns whatever the modifiers, so Alt with a named key types the plain key.
    return StrokeForName(ctrl && !named.ctrl_name.empty() ? named.ctrl_name : named.name);
  }
  // SDL keycodes for these keys equal their lowercase ASCII characters, which the cast relies on.
  // Ctrl with Alt falls through to nothing.
  if (alt && !ctrl && (IsLetter(key) || IsDigit(key) || key == SDLK_RIGHTBRACKET)) {
    return StrokeForAlt(static_cast<char>(key));
  }
  if (ctrl && !alt && IsLetter(key)) return StrokeForCtrl(static_cast<char>(key));
  return std::nullopt;
}

std::optional<pc::KeyStroke> StrokeForSdlText(std::string_view utf8) {
  // Empty text and multi-byte UTF-8 (any non-ASCII character) type nothing.
  if (utf8.size() != 1) return std::nullopt;
  return StrokeForCharacter(utf8[0]);
}

}  // namespace host
