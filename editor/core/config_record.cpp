#include "config_record.hpp"

#include <algorithm>

namespace tov {

// The record in the executable's initialised data, marker included. It is
// read through a volatile view so that the compiler never folds the shipped
// values into the code: what tovcfg patches in the file is what tov uses. The
// marker characters are spelled nowhere else in tov.
extern const volatile std::uint8_t kConfigRecordImage[record_layout::kImageBytes];
const volatile std::uint8_t kConfigRecordImage[record_layout::kImageBytes] = {
    7, 'c', 'F', 'g', 'R', 'e', 'C', '>',
    0,  // default output: internal speaker
    // colours, in the order of the Colour enumeration
    0x01, 0x0F, 0x07, 0x0E, 0x0F, 0x07, 0x0F, 0x01, 0x00, 0x07, 0x00, 0x0F, 0x02,
    0x07, 0x01, 0x0E, 0x07, 0x0F, 0x01, 0x03, 0x07, 0x0F, 0x04, 0x0E, 0x0F,
    0x20, 0x02,  // Sound Blaster I/O address 0220h, low byte first
    7,           // IRQ
    0,           // reserved
    0,           // directory length
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    '<',
};

ConfigRecord ConfigRecordFromImage(std::span<const std::uint8_t, record_layout::kImageBytes> image) {
  // Offsets in the layout count from the first marker character, one byte in.
  auto at = [&](int offset) { return image[static_cast<std::size_t>(offset + 1)]; };
  ConfigRecord r;
  r.output_device = at(record_layout::kOutputDevice);
  for (int i = 0; i < record_layout::kColourCount; ++i) {
    r.colours[static_cast<std::size_t>(i)] = at(record_layout::kColours + i);
  }
  r.sb_port = static_cast<std::uint16_t>(at(record_layout::kPortLow) | (at(record_layout::kPortHigh) << 8));
  r.sb_irq = at(record_layout::kIrq);
  const int length = std::min<int>(at(record_layout::kDirectoryLength), record_layout::kDirectoryMax);
  for (int i = 0; i < length; ++i) r.default_directory.push_back(static_cast<char>(at(record_layout::kDirectory + i)));
  return r;
}

ConfigRecord LoadConfigRecord() {
  std::array<std::uint8_t, record_layout::kImageBytes> copy{};
  for (std::size_t i = 0; i < copy.size(); ++i) copy[i] = kConfigRecordImage[i];
  return ConfigRecordFromImage(copy);
}

void ApplyMonoScheme(ConfigRecord& record) {
  static constexpr std::array<std::uint8_t, record_layout::kColourCount> kMono = {
      0, 7, 1, 7, 7, 1, 7, 0, 0xFF /* shadow keeps its value */, 1, 0, 7, 1,
      7, 0, 7, 1, 7, 0, 1, 7, 7, 0, 1, 7};
  for (std::size_t i = 0; i < kMono.size(); ++i) {
    if (static_cast<Colour>(i) != Colour::TextShadow) record.colours[i] = kMono[i];
  }
}

}  // namespace tov
