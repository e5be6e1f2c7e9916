#pragma once
// Drawing a sample into its window.
#include "editor/core/config_record.hpp"
#include "editor/core/model.hpp"

namespace tov {

class EgaScreen;

// Draws window `w` (0 upper, 1 lower) as its view shows the slot: 640
// columns, each a vertical run between the first byte of its step and the
// first byte of the next column's step, in the colour "Sample". The caller
// has cleared the window; only 641 bytes are read whatever the zoom.
void DrawWaveform(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, const WindowView& view,
                  int w);

}  // namespace tov
