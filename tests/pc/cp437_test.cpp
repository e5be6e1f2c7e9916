/*
 * Checks code page 437 and UTF-8 conversion both ways: text keeps control bytes and line ends,
 * unmappable or cut-off UTF-8 becomes '?', and glyph lookup gives control codes pictures.
 */
#include <gtest/gtest.h>

#include "pc/cp437.hpp"

namespace {

TEST(Cp437, ConsoleTextBecomesUtf8WithLineEndsKept) {
  const std::uint8_t text[] = {'\r', '\n', 'T', 0xCD, 0xCD, 0x86, '\a'};
  EXPECT_EQ(pc::Cp437ToUtf8(text), "\r\nT\u2550\u2550\u00E5\a");
}

TEST(Cp437, Utf8ArgumentsBecomeCodePage437) {
  EXPECT_EQ(pc::Utf8ToCp437("dr\u00FCm.snd"), "dr\x81m.snd");
  EXPECT_EQ(pc::Utf8ToCp437("\u4E2D"), "?");
  EXPECT_EQ(pc::Utf8ToCp437("a\xC3"), "a?");  // cut-off sequence
}

TEST(Cp437, GlyphsOfControlCodes) {
  EXPECT_EQ(pc::Cp437GlyphToUtf8(0x01), "\u263A");
  EXPECT_EQ(pc::Cp437GlyphToUtf8(0x00), " ");
}

}  // namespace
