#pragma once
// Drawing the data lines below the windows and the info band: the fixed
// texts once at start, then each value refreshed where it stands.
#include "editor/core/config_record.hpp"
#include "editor/core/info_text.hpp"

namespace tov {

class EgaScreen;

// Both data-line texts, the title line and both info-line texts.
void DrawInfoTexts(EgaScreen& screen, const ConfigRecord& config, const std::array<SampleSlot, 2>& slots);
// The four numbers of a slot's data line; column 42 keeps its ".".
void RefreshDataLine(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, int index);
// Info field 1..6, 9 or 10: its area (with room for the text shadow) and value.
void RefreshInfoField(EgaScreen& screen, const ConfigRecord& config, InfoField field, const InfoReadings& readings);
// The name area of a slot's data line, after the slot received a new name.
void RefreshSlotName(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, int index);

}  // namespace tov
