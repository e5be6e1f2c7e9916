#pragma once
// The command bar at the bottom of the screen.
#include <cstdint>

#include "editor/core/config_record.hpp"

namespace tov {

class EgaScreen;

// Pixel row of the command bar's text.
inline constexpr int kCommandBarRow = 339;

// Draws menu `menu`: its title at the left, its entries centred, the capital
// (hot) letters in "Commandline hi-lighted".
void DrawMenu(EgaScreen& screen, const ConfigRecord& config, std::uint8_t menu);

}  // namespace tov
