/*
 * Checks how Linux file names become DOS names and back. Characters code page 437 holds become its
 * bytes, while any other character, or any byte that is no valid UTF-8, becomes the escape byte
 * 1Ah followed by six hex digits. The shown form puts FEh in place of each escape. DOS file
 * lookups on a real directory fold letter case.
 */
#include "pc/dos_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

TEST(DosNames, LinuxNamesSurviveTheWayThroughTheProgram) {
  struct Case {
    std::string linux_name;
    std::string dos_name;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"drum.snd", "drum.snd", "drum.snd"},
      {"dr\u00FCm \u00E9\u00DF\u00F1\u03A9.snd", "dr\x81m \x82\xE1\xA4\xEA.snd", "dr\x81m \x82\xE1\xA4\xEA.snd"},
      {"\u20AC.snd", "\x1A" "0020AC.snd", "\xFE.snd"},
      {"a\u2014\u03C9\u044F", "a\x1A" "002014\x1A" "0003C9\x1A" "00044F", "a\xFE\xFE\xFE"},
      {"\u65E5\u672C\U0001F3B5.wav", "\x1A" "0065E5\x1A" "00672C\x1A" "01F3B5.wav", "\xFE\xFE\xFE.wav"},
      {"latin1-\xE9.snd", "latin1-\x1A" "00DCE9.snd", "latin1-\xFE.snd"},  // a byte that is no UTF-8
      {"cut\xC3", "cut\x1A" "00DCC3", "cut\xFE"},
      {"ctl\x1A\x01\u263A", "ctl\x1A" "00001A\x1A" "000001\x1A" "00263A", "ctl\xFE\xFE\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linux_name);
    EXPECT_EQ(pc::DosNameFromUtf8(c.linux_name), c.dos_name);
    // The way back must give the exact Linux bytes, invalid UTF-8 included, so nothing is lost in
    // the round trip.
    EXPECT_EQ(pc::Utf8FromDosName(c.dos_name), c.linux_name);
    EXPECT_EQ(pc::ShownDosName(c.dos_name), c.shown);
  }
  // An escape byte without its six digits stands for itself.
  EXPECT_EQ(pc::Utf8FromDosName("x\x1A" "12"), "x\x1A" "12");
}

TEST(DosNames, LettersMatchWithoutRegardToCase) {
  // Files are written under lower-case Linux names and then looked up by upper-case DOS names.
  testing_support::TempDir dir;
  dir.Write("m\u00FCller \u00E5\u00E6.snd", "x");
  dir.Write("\u044F.snd", "y");
  EXPECT_TRUE(pc::DosFileExists(dir.path() + "/M\x9A" "LLER \x8F\x92.SND"));  // MÜLLER ÅÆ.SND
  EXPECT_TRUE(pc::DosFileExists(dir.path() + "/\x1A" "00044F.SND"));
  EXPECT_FALSE(pc::DosFileExists(dir.path() + "/\x1A" "00042F.SND"));  // Я: only the letters above fold
}

}  // namespace
