/*
 * Hands one window's start address, zoom, the slot's sign value and the Sample colour to the
 * screen's column plotter.
 */
#include "waveform.hpp"

#include "editor/platform/ega.hpp"

namespace tov {

void DrawWaveform(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, const WindowView& view,
                  int w) {
  screen.PlotWaveColumns(pc::NormalisedPointer(view.view_start), view.zoom, slot.SignValue(), w, config.colour(Colour::Sample));
}

}  // namespace tov
