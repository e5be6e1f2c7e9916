// The shell's text rules: numbers, the defaults file, description lines and
// their rates, and the date and hexadecimal texts.
#include "shell/text_rules.hpp"

#include <gtest/gtest.h>

namespace vantov {
namespace {

TEST(ShellDecimalValue, IsZeroUnlessTheWholeTextIsANumber) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"3", 3}, {"  42", 42}, {"007", 7}, {"1 ", 0}, {"", 0}, {"12a", 0}, {"-1", -1}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(ShellDefaultsFile, ReadsThreeKeysWithLowEightBitsAndTheLaterLineWinning) {
  ShellSettings settings;
  ApplyDefaultsLines({"PORT=3", "SOUNDS=C:\\SOUNDS", "VOLUME=300", "port=2", "# other"}, settings);
  EXPECT_EQ(settings.port, 3);
  EXPECT_EQ(settings.sound_directory, "C:\\SOUNDS");
  EXPECT_EQ(settings.volume, 44);  // the low 8 bits of 300

  ApplyDefaultsLines({"PORT=1 ", "VOLUME=x", "SOUNDS=/a", "SOUNDS=/b"}, settings);
  EXPECT_EQ(settings.port, 0);  // a trailing blank makes it no number
  EXPECT_EQ(settings.volume, 0);
  EXPECT_EQ(settings.sound_directory, "/b");
}

TEST(ShellDefaultsFile, ReadsLinesTo79CharactersOnly) {
  ShellSettings settings;
  const std::string long_directory(100, 'd');
  ApplyDefaultsLines({"SOUNDS=" + long_directory}, settings);
  EXPECT_EQ(settings.sound_directory, std::string(72, 'd'));
}

TEST(ShellDefaultsFile, IsWrittenAsThreeLinesExactlyAsEntered) {
  EXPECT_EQ(DefaultsFileText("3", "/snd", "007"), "PORT=3\r\nSOUNDS=/snd\r\nVOLUME=007\r\n");
}

TEST(ShellDescriptionFile, SplitsAtLineEndsAndCutsLongLines) {
  EXPECT_EQ(SplitLines("a\r\nbcdef\nlast", 3), (std::vector<std::string>{"a", "bcd", "las"}));
  EXPECT_TRUE(SplitLines("", 80).empty());
}

TEST(ShellDescriptionFile, ParsesNameAndDescription) {
  const DescriptionLine bell = ParseDescriptionLine("BELL.SND    /P8000 ; A bell rings");
  EXPECT_EQ(bell.name, "BELL.SND    ");
  EXPECT_EQ(bell.description, "A bell rings");

  EXPECT_EQ(ParseDescriptionLine("X.SND ;" + std::string(1, ' ') + std::string(40, 'z')).description,
            std::string(34, 'z'));
  EXPECT_EQ(ParseDescriptionLine("NOSEMI.SND  /P8000 text").description, "");
  EXPECT_EQ(ParseDescriptionLine("ab").name, "ab");
  EXPECT_EQ(ParseDescriptionLine("A.SND ;x").description, "");  // nothing after the skipped character
}

TEST(ShellDescriptionFile, RateIsTheNumberBeforeOneSeparatorAndTheLastSemicolon) {
  const struct {
    const char* line;
    std::int32_t rate;
  } cases[] = {
      {"BELL.SND    /P8000 ; Bell", 8000},
      {"BELL.SND    /P8000; Bell", 800},  // no separator: the last digit is taken for it
      {"BELL.SND    ; no rate", 0},
      {"BELL.SND    /P8000 no semicolon", 0},
      {"BELL.SND ;  /P8000 ", 0},            // the ";" is before "/P"
      {"A.SND       /P 9000 ; x; y", 0},     // the last ";" counts: "9000 ; x" is no number
      {"A.SND       /P 9000 ; y", 9000},     // leading blanks are allowed
  };
  for (const auto& c : cases) EXPECT_EQ(RateOfLine(c.line), c.rate) << c.line;
}

TEST(ShellDescriptionFile, LookupComparesTheNameInUpperCase) {
  const std::vector<std::string> lines = {"drum.snd    /P7000 ; Drum", "DRUM.SND    /P9000 ; Again",
                                          "BELL.SND    ; Bell"};
  EXPECT_EQ(LookupRate(lines, "DRUM.SND    "), 7000);  // the first matching line
  EXPECT_EQ(LookupRate(lines, "BELL.SND    "), 0);
  EXPECT_EQ(LookupRate(lines, "ZAP.SND     "), 0);
}

TEST(ShellDateTexts, FollowTheirFormats) {
  // 5 June 1991, 10:06:00: date word 16C5h, time word 50C0h.
  const DosTimeStamp stamp{0x16C5, 0x50C0};
  EXPECT_EQ(FileDateText(stamp), "06/05/1991 10:06:00");
  EXPECT_EQ(RevisionText(stamp), "June 5, 1991 10:06:00 Revision");
  EXPECT_EQ(RevisionText(DosTimeStamp{static_cast<std::uint16_t>((11 << 9) | (13 << 5) | 1), 0}),
            " 1, 1991 00:00:00 Revision");  // no name for month 13

  const DosDateTime now{1991, 1, 5, 6, 14, 7, 36, 50};
  EXPECT_EQ(DateTimeText(now), "Jan. 05, 1991 14:07:36.50 (Saturday)");
  EXPECT_EQ(DateTimeText(now).substr(0, 22), "Jan. 05, 1991 14:07:36");
}

TEST(ShellHexText, GivesTheLowDigitsWithLeadingZeros) {
  EXPECT_EQ(HexText(0x6785, 4), "6785");
  EXPECT_EQ(HexText(0x00AB, 4), "00AB");
  EXPECT_EQ(HexText(0x12345, 4), "2345");
}

}  // namespace
}  // namespace vantov
