#pragma once
// The settings record inside tov's executable: default output, Sound Blaster
// address and IRQ, the 25 screen colours and the default directory. tovcfg
// patches it in the file; tov reads it at start-up and never writes it back.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tov {

// Layout of the record, as offsets from the first marker character. The
// marker's length byte sits at offset -1.
namespace record_layout {
inline constexpr int kMarkerLength = 7;
inline constexpr int kOutputDevice = 7;
inline constexpr int kColours = 8;
inline constexpr int kColourCount = 25;
inline constexpr int kPortLow = 33;
inline constexpr int kPortHigh = 34;
inline constexpr int kIrq = 35;
inline constexpr int kReserved = 36;
inline constexpr int kDirectoryLength = 37;
inline constexpr int kDirectory = 38;
inline constexpr int kDirectoryMax = 60;
inline constexpr int kEndMarker = 98;
inline constexpr int kImageBytes = 100;  // length byte through end marker
}  // namespace record_layout

// The colour fields, in record order.
enum class Colour : std::uint8_t {
  WindowBackground, WindowBorder, WindowText, WindowPrompt,
  DatalineBorder, DatalineText, DatalineNumber, DatalineBackground,
  TextShadow, Sample, SampleBackground,
  CommandlineBorder, CommandlineText, CommandlineHighlighted, CommandlineBackground, CommandlineMenuName,
  MarkerNotSelected, MarkerSelected,
  InfoBackground, InfoText, InfoNumber,
  EnvelopeBorder, EnvelopeBackground, EnvelopeData1, EnvelopeData2,
};

struct ConfigRecord {
  std::uint8_t output_device = 0;  // 0 speaker, 1..4 DAC on LPT1..4, 5 Sound Blaster
  std::array<std::uint8_t, record_layout::kColourCount> colours{};
  std::uint16_t sb_port = 0x220;
  std::uint8_t sb_irq = 7;
  std::string default_directory;  // with its trailing "\", or empty

  std::uint8_t colour(Colour c) const { return colours[static_cast<std::size_t>(c)]; }
};

// The record as this executable carries it (patched or not).
ConfigRecord LoadConfigRecord();
// Reads a record from its image (length byte first).
ConfigRecord ConfigRecordFromImage(std::span<const std::uint8_t, record_layout::kImageBytes> image);
// The monochrome scheme of /M: colours 0, 1 and 7; the shadow keeps its value.
void ApplyMonoScheme(ConfigRecord& record);

}  // namespace tov
