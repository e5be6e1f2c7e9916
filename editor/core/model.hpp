#pragma once
// The editor's data model: the two sample slots with their loop points, the
// paste buffer and the state of the main loop, with the widths and initial
// values the editor relies on.
#include <array>
#include <cstdint>
#include <string>

#include "pc/far_ptr.hpp"

namespace tov {

// The program's own data segment in PC memory, for the few variables that
// firmware or the card driver reach by address (the recording status word).
// The heap with the sample memory starts above it.
inline constexpr std::uint16_t kProgramDataSegment = 0x0F10;

// Sample memory is the program's heap. On a well-tuned DOS machine (DOS and
// drivers in the first 60 KB, the program's prefix at 0F00h, its data
// segment at 0F10h followed by 32 KB of data and stack) the heap begins at
// paragraph 1710h and runs to the top of conventional memory at A000h:
// 0x88F0 paragraphs, 561,920 bytes (548.75 KB).
inline constexpr std::uint16_t kHeapOriginParagraph = 0x1710;
inline constexpr std::uint32_t kHeapOrigin = std::uint32_t{kHeapOriginParagraph} * 16;
inline constexpr std::uint32_t kMemoryTop = 0xA0000;  // linear address of the end of the heap
// The Sound Blaster driver module's copy at the heap origin: 2560 bytes.
inline constexpr std::uint16_t kDriverParagraphs = 160;

// Flag bits of a slot.
inline constexpr std::uint16_t kLoopOn = 0x01;
inline constexpr std::uint16_t kSigned = 0x80;

// One loaded sample with its loop points. Slot 0 is the upper window, slot 1
// the lower; both live in the SampleHeap (sample_heap.hpp).
struct SampleSlot {
  std::string name;          // upper case, without drive and directories, blank-padded to 12
  std::int32_t length = 0;   // sample bytes
  std::uint16_t segment = 0; // paragraph of the first byte (offset 0)
  std::uint16_t rate = 0;    // Hz
  std::uint16_t flags = 0;   // kLoopOn, kSigned
  // Loop points: offsets from the first byte, reaching only the first 64 KB.
  std::uint16_t loop_begin = 0;  // the first looped byte
  std::uint16_t loop_end = 1;    // the byte after the loop
  // The file name it was loaded from, without drive and directories, as
  // written (letters not upper-cased, characters that code page 437 cannot
  // spell kept as their escapes); empty for a sample that was not loaded.
  // Save offers it when `name` cannot spell the file's name.
  std::string file_name{};

  std::uint32_t DataStart() const { return std::uint32_t{segment} * 16; }
  std::uint8_t SignValue() const { return (flags & kSigned) ? 0x80 : 0x00; }
};

// The single paste buffer, always at NextParagraph(slot 1).
struct ClipBuffer {
  pc::FarPtr start{};
  std::int32_t length = 0;
  std::int32_t upper_length = 0;  // ClipUpperLength: bytes that came from the upper window
};

enum class ActiveWindow : std::uint8_t { Upper = 0, Lower = 1, Both = 2 };

struct ZoomHistoryEntry {
  std::int32_t view_offset = 0;  // viewStart - dataStart
  std::uint16_t zoom = 0;
};

struct WindowView {
  std::uint32_t view_start = 0;  // linear address shown in column 0
  std::uint16_t zoom = 0;        // sample bytes per pixel column
  std::uint8_t history_count = 0;
  std::array<ZoomHistoryEntry, 10> history{};
};

// Bits of redrawRequest.
inline constexpr std::uint8_t kRedrawUpperWave = 0x01;
inline constexpr std::uint8_t kRedrawLowerWave = 0x02;
inline constexpr std::uint8_t kRedrawUpperData = 0x04;
inline constexpr std::uint8_t kRedrawLowerData = 0x08;

struct EditorState {
  ActiveWindow active_window = ActiveWindow::Upper;
  std::array<WindowView, 2> view{};
  std::array<std::int16_t, 3> mark_column{0, 0, 639};  // index 1 and 2 are used
  std::uint8_t selected_mark = 1;
  bool marks_shown = false;
  std::uint8_t redraw_request = 0xFF;
  std::uint8_t current_menu = 0;
  std::uint8_t envelope_fix = 1;
  bool exit_requested = false;
};

// The slot that one-slot readouts use: Both reads as Upper.
constexpr int SlotOf(ActiveWindow window) { return static_cast<int>(window) & 1; }

// NextParagraph: the paragraph after a block, with at least one byte of slack.
constexpr std::uint16_t NextParagraph(std::uint16_t segment, std::int32_t length) {
  return static_cast<std::uint16_t>(segment + (static_cast<std::uint32_t>(length) >> 4) + 1);
}
inline std::uint16_t NextParagraph(const SampleSlot& slot) { return NextParagraph(slot.segment, slot.length); }

// What a window shows right after its sample was loaded: the sample from its
// first byte, 640 columns across (zoom 0 for samples shorter than 640 bytes).
// The zoom history is left as it is.
inline void ResetWindowView(WindowView& view, const SampleSlot& slot) {
  view.view_start = slot.DataStart();
  view.zoom = static_cast<std::uint16_t>(static_cast<std::uint32_t>(slot.length) / 640);
}

}  // namespace tov
