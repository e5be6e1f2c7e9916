/*
 * Checks the text the editor shows on its title, info and data lines. SecondsText turns a byte
 * count and a rate into seconds with three decimals; DataLineText and DataLineNumbers give a
 * sample's labels and the numbers placed on their blanks; InfoFieldText formats each numbered info
 * field from the heap, the editor state and the volume. The fixture gives the two slots different
 * lengths, rates and zooms, so each field's value shows which slot it reads.
 */
#include "editor/core/info_text.hpp"

#include <gtest/gtest.h>

#include "pc/memory.hpp"

namespace {

using tov::ActiveWindow;

TEST(SecondsText, ThreeDecimalsPaddedToSevenCharacters) {
  struct Case {
    std::uint32_t bytes;
    std::uint16_t rate;
    const char* text;
  };
  // Three bytes at 2 Hz are 1.5 s, shown as "001.500"; a rate of 0 gives zero, and more than 999
  // seconds grows past seven characters, as 20000000 bytes at 10000 Hz give "2000.000".
  for (const Case& c : {Case{3, 2, "001.500"}, Case{1234567, 10000, "123.457"}, Case{11000, 11000, "001.000"},
                        Case{0, 8000, "000.000"}, Case{20000000, 10000, "2000.000"}, Case{1, 3, "000.333"},
                        Case{5000, 0, "000.000"},
                        // Halves of the last decimal round up: 0.0625, 0.1875 and 1.0005 seconds.
                        Case{1000, 16000, "000.063"}, Case{3000, 16000, "000.188"}, Case{2001, 2000, "001.001"}}) {
    EXPECT_EQ(tov::SecondsText(c.bytes, c.rate), c.text) << c.bytes << "/" << c.rate;
  }
}

TEST(DataLine, LabelsAndNumbersOfASample) {
  tov::SampleSlot slot;
  slot.name = "DRUM.SND    ";
  slot.length = 11000;
  slot.rate = 11000;
  slot.flags = tov::kSigned | tov::kLoopOn;
  const std::string text = tov::DataLineText(slot);
  EXPECT_EQ(text.substr(0, 12), "DRUM.SND    ");
  EXPECT_EQ(text.substr(12, 8), "   Size:");
  EXPECT_EQ(text.size(), 75u);  // the Type value follows in columns 76..79
  const auto numbers = tov::DataLineNumbers(slot);
  EXPECT_EQ(numbers[0].column, 21);
  EXPECT_EQ(numbers[0].text, "011000");
  EXPECT_EQ(numbers[1].column, 39);
  EXPECT_EQ(numbers[1].text, "001.000");
  EXPECT_EQ(numbers[2].column, 60);
  EXPECT_EQ(numbers[2].text, "11000");
  EXPECT_EQ(numbers[3].column, 76);
  // The flag word is shown as four hex digits.
  EXPECT_EQ(numbers[3].text, "0081");
  // Each number lands on the blanks its label leaves for it.
  const std::string padded = text + std::string(80 - text.size(), ' ');
  for (const auto& n : numbers) {
    EXPECT_EQ(padded.substr(static_cast<std::size_t>(n.column), n.text.size()), std::string(n.text.size(), ' '))
        << n.column;
  }
  EXPECT_EQ(text[42], ' ');  // the "." of Length comes from the number itself
}

TEST(InfoLines, LabelsLeaveRoomForEveryField) {
  const auto padded = [](std::string line) { return line + std::string(80 - line.size(), ' '); };
  const std::string line1 = padded(tov::InfoLine1Text());
  const std::string line2 = padded(tov::InfoLine2Text());
  // Fields 7 and 8, the slot names, are not placed on these label lines and are left out.
  for (int field : {1, 2, 3, 4, 5, 6, 9, 10}) {
    const auto& place = tov::kInfoFields[static_cast<std::size_t>(field)];
    const std::string& line = place.row == tov::kInfoRow1 ? line1 : line2;
    const std::string under = line.substr(static_cast<std::size_t>(place.column),
                                          static_cast<std::size_t>(place.width));
    EXPECT_EQ(under.find_first_not_of(' '), std::string::npos) << field << " '" << under << "'";
  }
  EXPECT_EQ(tov::TitleLineText().substr(0, 19), "  Tovaro   v1.06   ");
  EXPECT_LE(tov::TitleLineText().size(), 80u);
}

struct InfoFixture : ::testing::Test {
  InfoFixture() {
    heap.slot(0) = {"UP.SND      ", 64000, 0x1000, 8000, 0};
    heap.slot(1) = {"DOWN.SND    ", 3200, 0x2000, 16000, 0};
    state.view[0].zoom = 3;
    state.view[1].zoom = 5;
    clip.start = pc::FarPtr{0x3000, 0};
  }
  std::string Field(int n) {
    return tov::InfoFieldText(static_cast<tov::InfoField>(n), tov::InfoReadings{heap, state, volume});
  }
  pc::Memory memory;
  // The heap starts 2560 bytes below segment 0x1000 and ends at 0x9FFF0, so slot 0 at 0x1000, slot
  // 1 at 0x2000 and the buffer at 0x3000 all lie inside it.
  tov::SampleHeap heap{memory, 0x1000 * 16 - 2560, 0x9FFF0};
  tov::ClipBuffer& clip = heap.clip();
  tov::EditorState state;
  std::uint8_t volume = 100;
};

// The mark columns are set but the marks are hidden, so the marked-byte and time fields read zero;
// field 9 is the volume and field 10 the active slot's zoom, 3 for the upper slot.
TEST_F(InfoFixture, HiddenMarksAndEmptyBufferShowZeros) {
  state.mark_column[1] = 100;
  state.mark_column[2] = 90;
  EXPECT_EQ(Field(1), "Upper");
  EXPECT_EQ(Field(2), "000000");
  EXPECT_EQ(Field(3), "000.000");
  EXPECT_EQ(Field(5), "000000");
  EXPECT_EQ(Field(6), "000.000");
  EXPECT_EQ(Field(9), "100");
  EXPECT_EQ(Field(10), "00003");
  EXPECT_EQ(Field(7), "UP.SND      ");
  EXPECT_EQ(Field(8), "DOWN.SND    ");
}

TEST_F(InfoFixture, MarkedBytesAndTimesUseTheActiveSlot) {
  state.marks_shown = true;
  state.mark_column[1] = 100;
  state.mark_column[2] = 90;
  clip.length = 4000;
  // Columns 90 to 100 take 11 columns counting both ends, giving 33 bytes at zoom 3; at 8000 Hz
  // that is 0.004 s, and the 4000 buffered bytes take 0.5 s.
  EXPECT_EQ(Field(2), "000033");  // 11 columns at zoom 3
  EXPECT_EQ(Field(3), "000.004");
  EXPECT_EQ(Field(6), "000.500");
  state.active_window = ActiveWindow::Lower;
  EXPECT_EQ(Field(1), "Lower");
  // With the lower slot active the same 11 columns at zoom 5 give 55 bytes, and the buffer at
  // 16000 Hz takes 0.25 s.
  EXPECT_EQ(Field(2), "000055");
  EXPECT_EQ(Field(6), "000.250");
  EXPECT_EQ(Field(10), "00005");
  state.active_window = ActiveWindow::Both;  // reads as Upper
  EXPECT_EQ(Field(1), "Both");
  EXPECT_EQ(Field(2), "000033");
  EXPECT_EQ(Field(6), "000.500");
  EXPECT_EQ(Field(10), "00003");
}

TEST_F(InfoFixture, FreeMemoryCountsWhatLiesAboveTheBuffer) {
  // 0x9FFF0 - 0x30000 = 458736 bytes above the buffer's start, less 16, gives 458720 with an empty
  // buffer.
  EXPECT_EQ(Field(4), "458720");  // 9FFF0h - 30000h - 0 - 16
  clip.length = 0x1001F;          // rounded down to 10010h
  EXPECT_EQ(heap.FreeBytes(), 0x9FFF0 - 0x30000 - 0x10010 - 16);
  // A rate of 0 turns both times into zero instead of dividing by it.
  heap.slot(0).rate = 0;
  state.marks_shown = true;
  EXPECT_EQ(Field(3), "000.000");
  EXPECT_EQ(Field(6), "000.000");
}

}  // namespace
