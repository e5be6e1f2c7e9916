/*
 * Draws the fixed texts of the data lines, title line and info lines once, then redraws single
 * values in place: each refresh clears the value's area in its background colour before writing
 * the new text in its number or text colour.
 */
#include "info_lines.hpp"

#include "editor/platform/ega.hpp"

namespace tov {

void DrawInfoTexts(EgaScreen& screen, const ConfigRecord& config, const std::array<SampleSlot, 2>& slots) {
  for (int s = 0; s < 2; ++s) {
    screen.DrawText(DataLineText(slots[static_cast<std::size_t>(s)]), kDataLineRow[s], 0,
                    config.colour(Colour::DatalineText));
  }
  const std::uint8_t info = config.colour(Colour::InfoText);
  screen.DrawText(TitleLineText(), kTitleRow, 0, info);
  screen.DrawText(InfoLine1Text(), kInfoRow1, 0, info);
  screen.DrawText(InfoLine2Text(), kInfoRow2, 0, info);
}

void RefreshDataLine(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, int index) {
  const int row = kDataLineRow[index];
  screen.ClearDataFields(row, config.colour(Colour::DatalineBackground));
  for (const PlacedText& number : DataLineNumbers(slot)) {
    screen.DrawText(number.text, row, number.column, config.colour(Colour::DatalineNumber));
  }
}

void RefreshInfoField(EgaScreen& screen, const ConfigRecord& config, InfoField field, const InfoReadings& readings) {
  const FieldPlace& place = kInfoFields[static_cast<std::size_t>(field)];
  screen.ClearInfoField(static_cast<int>(field), config.colour(Colour::InfoBackground));
  screen.DrawText(InfoFieldText(field, readings), place.row, place.column, config.colour(Colour::InfoNumber));
}

void RefreshSlotName(EgaScreen& screen, const ConfigRecord& config, const SampleSlot& slot, int index) {
  // Slot 0 uses field 7 (UpperName) and slot 1 field 8 (LowerName), whose places lie on the two
  // data-line rows; hence the data-line background and text colours rather than the info ones.
  const int field = 7 + index;
  const FieldPlace& place = kInfoFields[static_cast<std::size_t>(field)];
  screen.ClearInfoField(field, config.colour(Colour::DatalineBackground));
  screen.DrawText(slot.name, place.row, place.column, config.colour(Colour::DatalineText));
}

}  // namespace tov
