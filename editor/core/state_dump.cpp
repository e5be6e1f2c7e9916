/*
 * Builds the text of state.json by hand with a string stream, then writes it along with three raw
 * byte images into the dump directory. Sample names are converted from code page 437 to UTF-8 and
 * escaped for JSON, while numbers are written bare. The 8-bit fields are widened to int so that
 * they print as numbers rather than characters. Writing stops at the first file that fails, and
 * any failure ends the program with kExitDumpFailed.
 */
#include "state_dump.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <vector>

#include "editor/core/session.hpp"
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


bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The result of the flush also reports a file that could not be opened, since every write to a
  // failed stream fails.
  return static_cast<bool>(out.flush());
}

bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

std::string StateJson(Session& tov) {
  std::ostringstream j;
  j << "{\n  \"slots\": [";
  for (std::size_t s = 0; s < 2; ++s) {
    const SampleSlot& slot = tov.heap.slots()[s];
    j << (s ? ",\n" : "\n") << "    {\"name\": " << JsonString(slot.name) << ", \"length\": " << slot.length
      << ", \"segment\": " << slot.segment << ", \"rate\": " << slot.rate << ", \"flags\": " << slot.flags
      << ", \"loopBegin\": " << slot.loop_begin << ", \"loopEnd\": " << slot.loop_end << "}";
  }
  j << "\n  ],\n";
  const ClipBuffer& clip = tov.heap.clip();
  j << "  \"clipBuffer\": {\"start\": " << tov.heap.clip_start() << ", \"length\": " << clip.length
    << ", \"clipUpperLength\": " << clip.upper_length << "},\n";
  j << "  \"views\": [";
  for (std::size_t v = 0; v < 2; ++v) {
    const WindowView& view = tov.state.view[v];
    j << (v ? ",\n" : "\n") << "    {\"viewStart\": " << view.view_start << ", \"zoom\": " << view.zoom
      << ", \"zoomHistory\": [";
    // Only the entries that history_count marks as used are written, and never more than the array
    // holds.
    for (std::size_t h = 0; h < view.history_count && h < view.history.size(); ++h) {
      j << (h ? ", " : "") << "{\"offset\": " << view.history[h].view_offset << ", \"zoom\": " << view.history[h].zoom
        << "}";
    }
    j << "]}";
  }
  j << "\n  ],\n";
  j << "  \"markColumn\": [" << tov.state.mark_column[1] << ", " << tov.state.mark_column[2] << "],\n";
  // int{} widens the byte so that the stream prints it as a number and not as a character.
  j << "  \"selectedMark\": " << int{tov.state.selected_mark} << ",\n";
  j << "  \"marksShown\": " << (tov.state.marks_shown ? "true" : "false") << ",\n";
  j << "  \"activeWindow\": " << int{static_cast<std::uint8_t>(tov.state.active_window)} << ",\n";
  j << "  \"envelopeFix\": " << int{tov.state.envelope_fix} << ",\n";
  j << "  \"volume\": " << int{tov.engine.volume} << ",\n";
  j << "  \"outputDevice\": " << int{tov.output_device} << ",\n";
  j << "  \"outputClass\": " << int{static_cast<std::uint8_t>(tov.engine.output_class)} << ",\n";
  j << "  \"outputPort\": " << tov.engine.output_port << ",\n";
  j << "  \"heapOrigin\": " << tov.heap.origin() << ",\n";
  j << "  \"memoryTop\": " << tov.heap.top() << ",\n";
  j << "  \"freeMemory\": " << tov.heap.FreeBytes() << ",\n";
  j << "  \"beeps\": " << tov.pc.dos().beep_count() << ",\n";
  j << "  \"undoDepth\": " << tov.undo.undo_depth() << ",\n";
  j << "  \"redoDepth\": " << tov.undo.redo_depth() << "\n}\n";
  return j.str();
}

void WriteStateDump(Session& tov, const std::string& directory) {
  const std::filesystem::path dir(directory);
  std::error_code ec;
  // The error code is not checked: a directory that could not be made shows up when the first file
  // fails to open.
  std::filesystem::create_directories(dir, ec);
  // The && chain stops at the first file that fails, so any files after it are not written.
  const bool written =
      WriteFile(dir / "state.json", StateJson(tov)) &&
      WriteFile(dir / "slot0.bin", tov.heap.Bytes(0)) && WriteFile(dir / "slot1.bin", tov.heap.Bytes(1)) &&
      WriteFile(dir / "clip.bin", tov.heap.ClipBytes());
  if (!written) {
    std::fprintf(stderr, "tov: cannot write the state dump to %s\n", directory.c_str());
    // When this throw happens inside RunTov's handler, exit code 8 replaces the code of the exit
    // that was pending.
    throw pc::ProgramExit{kExitDumpFailed};
  }
}

}  // namespace tov
