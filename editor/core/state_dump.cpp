#include "state_dump.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

#include "editor/core/context.hpp"
#include "pc/cp437.hpp"
#include "pc/pc.hpp"

namespace tov {
namespace {

std::string JsonString(const std::string& cp437) {
  const std::string utf8 = pc::Cp437ToUtf8(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cp437.data()), cp437.size()));
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The bytes of a block of sample memory; a block that is empty (or whose
// length is not a byte count) gives none.
std::vector<std::uint8_t> BlockBytes(pc::Pc& pc, std::uint32_t start, std::int32_t length) {
  std::vector<std::uint8_t> bytes;
  if (length <= 0) return bytes;
  bytes.reserve(static_cast<std::size_t>(length));
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(length); ++i) bytes.push_back(pc.memory().Read8(start + i));
  return bytes;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

std::int64_t FreeMemory(const EditorContext& tov) {
  return std::int64_t{tov.memory_top} - std::int64_t{pc::LinearAddress(tov.clip.start)} -
         std::int64_t{static_cast<std::uint32_t>(tov.clip.length) & 0x000FFFF0u} - 16;
}

std::string StateJson(EditorContext& tov) {
  std::ostringstream j;
  j << "{\n  \"slots\": [";
  for (std::size_t s = 0; s < 2; ++s) {
    const SampleSlot& slot = tov.slots.slot[s];
    j << (s ? ",\n" : "\n") << "    {\"name\": " << JsonString(slot.name) << ", \"length\": " << slot.length
      << ", \"segment\": " << slot.segment << ", \"rate\": " << slot.rate << ", \"flags\": " << slot.flags
      << ", \"loopBegin\": " << tov.slots.loop_begin[s] << ", \"loopEnd\": " << tov.slots.loop_end[s] << "}";
  }
  j << "\n  ],\n";
  j << "  \"clipBuffer\": {\"start\": " << pc::LinearAddress(tov.clip.start) << ", \"length\": " << tov.clip.length
    << ", \"clipUpperLength\": " << tov.clip.upper_length << "},\n";
  j << "  \"views\": [";
  for (std::size_t v = 0; v < 2; ++v) {
    const WindowView& view = tov.state.view[v];
    j << (v ? ",\n" : "\n") << "    {\"viewStart\": " << view.view_start << ", \"zoom\": " << view.zoom
      << ", \"zoomHistory\": [";
    for (std::size_t h = 0; h < view.history_count && h < view.history.size(); ++h) {
      j << (h ? ", " : "") << "{\"offset\": " << view.history[h].view_offset << ", \"zoom\": " << view.history[h].zoom
        << "}";
    }
    j << "]}";
  }
  j << "\n  ],\n";
  j << "  \"markColumn\": [" << tov.state.mark_column[1] << ", " << tov.state.mark_column[2] << "],\n";
  j << "  \"selectedMark\": " << int{tov.state.selected_mark} << ",\n";
  j << "  \"marksShown\": " << (tov.state.marks_shown ? "true" : "false") << ",\n";
  j << "  \"activeWindow\": " << int{static_cast<std::uint8_t>(tov.state.active_window)} << ",\n";
  j << "  \"volume\": " << int{tov.engine.volume} << ",\n";
  j << "  \"outputDevice\": " << int{tov.output_device} << ",\n";
  j << "  \"outputClass\": " << int{static_cast<std::uint8_t>(tov.engine.output_class)} << ",\n";
  j << "  \"outputPort\": " << tov.engine.output_port << ",\n";
  j << "  \"heapOrigin\": " << tov.heap_origin << ",\n";
  j << "  \"memoryTop\": " << tov.memory_top << ",\n";
  j << "  \"freeMemory\": " << FreeMemory(tov) << ",\n";
  j << "  \"beeps\": " << tov.pc.dos().beep_count() << "\n}\n";
  return j.str();
}

void WriteStateDump(EditorContext& tov, const std::string& directory) {
  const std::filesystem::path dir(directory);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const bool written =
      WriteFile(dir / "state.json", StateJson(tov)) &&
      WriteFile(dir / "slot0.bin", BlockBytes(tov.pc, tov.slots.slot[0].DataStart(), tov.slots.slot[0].length)) &&
      WriteFile(dir / "slot1.bin", BlockBytes(tov.pc, tov.slots.slot[1].DataStart(), tov.slots.slot[1].length)) &&
      WriteFile(dir / "clip.bin", BlockBytes(tov.pc, pc::LinearAddress(tov.clip.start), tov.clip.length));
  if (!written) {
    std::fprintf(stderr, "tov: cannot write the state dump to %s\n", directory.c_str());
    throw pc::ProgramExit{kExitDumpFailed};
  }
}

}  // namespace tov
