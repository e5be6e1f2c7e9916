/*
 * Draws one menu on the command bar: it clears the bar, writes the nine-character title at the
 * left, then draws each later character on its own so that capitals take the highlighted colour
 * and all else the plain text colour.
 */
#include "command_bar.hpp"

#include <string_view>

#include "editor/core/command_keys.hpp"
#include "editor/platform/ega.hpp"

namespace tov {
namespace {
constexpr std::size_t kTitleLength = 9;
}

void DrawMenu(EgaScreen& screen, const ConfigRecord& config, std::uint8_t menu) {
  const std::string_view text = MenuText(menu);
  screen.ClearCommandBar(config.colour(Colour::CommandlineBackground));
  screen.DrawText(text.substr(0, kTitleLength), kCommandBarRow, 0, config.colour(Colour::CommandlineMenuName));
  // The 28-character Play text gives (80 - 28) / 2 = 26, so its first entry character, at i = 10,
  // lands in column 36.
  const int first_column = (80 - static_cast<int>(text.size())) / 2;
  for (std::size_t i = kTitleLength + 1; i <= text.size(); ++i) {  // i counts characters from 1
    const char c = text[i - 1];
    const bool hot = c >= 'A' && c <= 'Z';
    screen.DrawText(text.substr(i - 1, 1), kCommandBarRow, first_column + static_cast<int>(i),
                    config.colour(hot ? Colour::CommandlineHighlighted : Colour::CommandlineText));
  }
}

}  // namespace tov
