/*
 * Builds the strings shown on the data, title and info lines, turning byte counts into seconds at
 * a slot's rate and reading the info values from the heap, the editor state and the volume.
 */
#include "info_text.hpp"

#include <cstdio>
#include <cstdlib>

#include "editor/platform/text.hpp"

namespace tov {
namespace {

constexpr int kSecondsMinimumWidth = 7;

std::uint32_t MarkedBytes(const EditorState& state, int w) {
  if (!state.marks_shown) return 0;
  // Marks at columns 10 and 4 span 7 columns inclusive; at zoom 16 that is 112 bytes. The order of
  // the two marks does not matter.
  const auto columns = static_cast<std::uint32_t>(std::abs(state.mark_column[1] - state.mark_column[2]) + 1);
  return columns * state.view[static_cast<std::size_t>(w)].zoom;
}

}  // namespace

std::string SecondsText(std::uint32_t bytes, std::uint16_t rate) {
  std::string text = "0.000";
  // The sum is taken in 64 bits because bytes * 2000 exceeds 32 bits above about 2.1 million
  // bytes. For example, 11025 bytes at 22050 Hz give (22050000 + 22050) / 44100 = 500, printed
  // 0.500.
  if (rate != 0) {
    // Thousandths of a second, rounded half up. Worked out in integers: the
    // quotient as a double (and printf's rounding of it) turns 0.0625 into
    // 0.062 and 1.0005 into 1.000.
    const std::uint64_t thousandths = (std::uint64_t{bytes} * 2000 + rate) / (2 * std::uint64_t{rate});
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llu.%03llu", static_cast<unsigned long long>(thousandths / 1000),
                  static_cast<unsigned long long>(thousandths % 1000));
    text = buffer;
  }
  // Pads with leading zeros to seven characters, so 0.500 becomes 000.500; texts of 1000 seconds
  // or more are already longer and stay as they are.
  if (text.size() < kSecondsMinimumWidth) text.insert(0, kSecondsMinimumWidth - text.size(), '0');
  return text;
}

std::string DataLineText(const SampleSlot& slot) {
  return slot.name + "   Size:       B   Length:        s   Digirate:      Hz   Type:";
}

std::array<PlacedText, 4> DataLineNumbers(const SampleSlot& slot) {
  const auto length = static_cast<std::uint32_t>(slot.length);
  return {{
      {21, LongToDec(length, 6)},
      {39, SecondsText(length, slot.rate)},
      {60, WordToDec(slot.rate, 5)},
      {76, WordToHex(slot.flags)},
  }};
}

std::string TitleLineText() { return "  Tovaro   v1.06   8-bit sample workshop"; }

std::string InfoLine1Text() { return " Editing:               Marked:       B,        s      Volume:"; }

std::string InfoLine2Text() { return " Free mem:       B      Buffer:       B,        s      Zoom:"; }

std::string InfoFieldText(InfoField field, const InfoReadings& r) {
  const int w = SlotOf(r.state.active_window);
  const SampleSlot& slot = r.heap.slot(w);
  const ClipBuffer& clip = r.heap.clip();
  switch (field) {
    case InfoField::Editing: {
      static constexpr const char* kNames[] = {"Upper", "Lower", "Both"};
      // The name is picked by the active window's numeric value.
      return kNames[static_cast<int>(r.state.active_window)];
    }
    case InfoField::MarkedBytes:
      return LongToDec(MarkedBytes(r.state, w), 6);
    case InfoField::MarkedTime:
      return SecondsText(MarkedBytes(r.state, w), slot.rate);
    case InfoField::FreeMemory: {
      const std::int64_t free_bytes = r.heap.FreeBytes();
      // FreeBytes is signed; a negative result shows as 0 instead of wrapping to a large unsigned
      // number.
      return LongToDec(static_cast<std::uint32_t>(free_bytes < 0 ? 0 : free_bytes), 6);
    }
    case InfoField::BufferBytes:
      return LongToDec(static_cast<std::uint32_t>(clip.length), 6);
    case InfoField::BufferTime:
      return SecondsText(static_cast<std::uint32_t>(clip.length), slot.rate);
    case InfoField::UpperName:
      return r.heap.slot(0).name;
    case InfoField::LowerName:
      return r.heap.slot(1).name;
    case InfoField::Volume:
      return WordToDec(r.volume, 3);
    case InfoField::Zoom:
      return WordToDec(r.state.view[static_cast<std::size_t>(w)].zoom, 5);
  }
  return {};
}

}  // namespace tov
