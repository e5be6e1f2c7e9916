/*
 * Checks the far pointer conversions and the editor's number-to-text and upper-case helpers.
 */
#include <gtest/gtest.h>

#include "pc/far_ptr.hpp"
#include "editor/platform/text.hpp"

namespace {

TEST(Address, ConversionsBothWays) {
  // NormalisedPointer puts the linear address >> 4 in the segment and the low four bits in the
  // offset; LinearAddress is segment * 16 + offset, so 1000h:FFFFh is 10000h + FFFFh = 1FFFFh.
  EXPECT_EQ(pc::NormalisedPointer(0x12345), (pc::FarPtr{0x1234, 0x0005}));
  EXPECT_EQ(pc::LinearAddress(pc::FarPtr{0x1234, 0x0005}), 0x12345u);
  EXPECT_EQ(pc::LinearAddress(pc::FarPtr{0x1000, 0xFFFF}), 0x1FFFFu);
  EXPECT_EQ(pc::NormalisedPointer(0x1FFFF), (pc::FarPtr{0x1FFF, 0x000F}));
}

struct DecCase {
  std::uint32_t value;
  int n;
  const char* text;
};

TEST(NumberText, FixedWidthDecimal) {
  const DecCase cases[] = {{250, 3, "250"}, {7, 3, "007"}, {0, 1, "0"}, {65535, 5, "65535"}, {1234, 6, "001234"},
                           {99999999, 8, "99999999"}, {0, 8, "00000000"}};
  for (const DecCase& c : cases) {
    EXPECT_EQ(tov::LongToDec(c.value, c.n), c.text) << c.value;
    // WordToDec takes 16-bit values and at most 5 digits, so only those cases are checked against
    // it too.
    if (c.value <= 0xFFFF && c.n <= 5) {
      EXPECT_EQ(tov::WordToDec(static_cast<std::uint16_t>(c.value), c.n), c.text);
    }
  }
  // A value too wide for its field counts past "9", as the digit counting does.
  EXPECT_EQ(tov::WordToDec(1000, 3), ":00");
}

TEST(NumberText, HexAndSignedDecimal) {
  EXPECT_EQ(tov::WordToHex(0x80), "0080");
  EXPECT_EQ(tov::WordToHex(0xBEEF), "BEEF");
  EXPECT_EQ(tov::IntToStr(-42), "-42");
  EXPECT_EQ(tov::IntToStr(0), "0");
  // The largest 32-bit int must come out in full, with all ten digits.
  EXPECT_EQ(tov::IntToStr(2147483647), "2147483647");
}

TEST(UpCase, AsciiAndCodePage437Letters) {
  EXPECT_EQ(tov::UpCaseString("drum.snd"), "DRUM.SND");
  const std::string from = "\x81\x82\x84\x86\x87\x91\x94\xA4\x98\x8E";
  const std::string to = "\x9A\x90\x8E\x8F\x80\x92\x99\xA5\x98\x8E";
  EXPECT_EQ(tov::UpCaseString(from), to);
  // '{' and '}' sit right beside 'a' to 'z' in ASCII and must stay unchanged.
  EXPECT_EQ(tov::UpCaseString("{az}"), "{AZ}");
}

}  // namespace
