#pragma once
// The texts of the data lines, the title line and the info lines: fixed
// labels, field positions and the number formats of their values.
#include <array>
#include <cstdint>
#include <string>

#include "editor/core/model.hpp"
#include "editor/core/sample_heap.hpp"

namespace tov {

// Text rows (pixel rows) of the lines below the windows and in the info band.
inline constexpr int kDataLineRow[2] = {136, 285};
inline constexpr int kTitleRow = 300;
inline constexpr int kInfoRow1 = 314;
inline constexpr int kInfoRow2 = 325;

struct FieldPlace {
  int row = 0;     // pixel row of the text
  int column = 0;  // character column
  int width = 0;   // character columns
};

// The info fields by number: the info band's values and the data lines'
// name areas.
enum class InfoField : std::uint8_t {
  Editing = 1,      // the active window: "Upper", "Lower" or "Both"
  MarkedBytes = 2,  // bytes of the marked columns (0 with the marks hidden)
  MarkedTime = 3,   // their seconds at the active slot's rate
  FreeMemory = 4,   // SampleHeap::FreeBytes
  BufferBytes = 5,  // the paste buffer's length
  BufferTime = 6,   // its seconds at the active slot's rate
  UpperName = 7,    // the name area of the upper data line
  LowerName = 8,    // the name area of the lower data line
  Volume = 9,
  Zoom = 10,        // the active window's zoom
};
inline constexpr int kLastInfoField = 10;

// Info fields 1..10 (index 0 unused).
inline constexpr std::array<FieldPlace, 11> kInfoFields = {{
    {0, 0, 0},
    {kInfoRow1, 11, 5},
    {kInfoRow1, 32, 6},
    {kInfoRow1, 41, 7},
    {kInfoRow2, 11, 6},
    {kInfoRow2, 32, 6},
    {kInfoRow2, 41, 7},
    {kDataLineRow[0], 0, 12},
    {kDataLineRow[1], 0, 12},
    {kInfoRow1, 63, 3},
    {kInfoRow2, 63, 5},
}};

// A number of a data line: where it goes and its text.
struct PlacedText {
  int column = 0;
  std::string text;
};

// The quotient bytes / rate rounded to three decimals (halves up), with "0" in
// front up to seven characters ("001.500"). A rate of 0 (a file can carry one) shows
// "000.000" rather than dividing by zero.
std::string SecondsText(std::uint32_t bytes, std::uint16_t rate);

// The slot's name followed by the labels of its data line.
std::string DataLineText(const SampleSlot& slot);
// Size, Length, Digirate and Type, in that order.
std::array<PlacedText, 4> DataLineNumbers(const SampleSlot& slot);

std::string TitleLineText();
std::string InfoLine1Text();
std::string InfoLine2Text();

// What the info fields read.
struct InfoReadings {
  const SampleHeap& heap;
  const EditorState& state;
  std::uint8_t volume = 100;
};

// The value of an info field as drawn.
std::string InfoFieldText(InfoField field, const InfoReadings& readings);

}  // namespace tov
