#pragma once
// The question box: drawn over the active window, it asks one question and
// returns the answer (empty after Esc). It does not restore what it covered;
// the calling command requests the redraw of that window, which wipes it.
#include <string>

#include "editor/core/config_record.hpp"
#include "editor/core/prompt_answer.hpp"

namespace tov {

class EgaScreen;
class KeyboardUnit;

std::string PromptLine(EgaScreen& screen, KeyboardUnit& keyboard, const ConfigRecord& config, ActiveWindow window,
                       const PromptSettings& settings);

}  // namespace tov
