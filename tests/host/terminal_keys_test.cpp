/*
 * Checks that TerminalKeys::Translate consumes terminal bytes from a pending string and returns PC
 * keystrokes. An unfinished escape sequence stays in the string until later bytes complete it. It
 * also checks that Start fails and Poll stays empty when standard input is not a terminal.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "host/terminal/terminal_keys.hpp"

namespace {

// Translate takes pending by reference and removes the bytes it has turned into strokes.
std::vector<std::uint16_t> Words(std::string& pending) {
  std::vector<std::uint16_t> words;
  for (const pc::KeyStroke& k : host::TerminalKeys::Translate(pending)) words.push_back(k.bios_word);
  return words;
}

// CR and LF both become Enter. Esc followed by a byte other than '[' is taken as Esc and then that
// key.
TEST(TerminalKeys, BytesBecomeTheStrokesOfAPcKeyboard) {
  const struct {
    std::string bytes;
    std::vector<std::uint16_t> words;
  } cases[] = {
      {"a", {0x1E61}},
      {"\r", {0x1C0D}},
      {"\n", {0x1C0D}},
      {"\x7F", {0x0E08}},
      {"\x03", {0x2E03}},  // Ctrl-C is a key, not a signal
      {"\x1B", {0x011B}},
      {"\x1B[A\x1B[D", {0x4800, 0x4B00}},
      {"x\x1Bq", {0x2D78, 0x011B, 0x1071}},
      {"\xC3\xA4", {}},  // UTF-8 letters are not keys of the PC keyboard
  };
  for (const auto& c : cases) {
    std::string pending = c.bytes;
    EXPECT_EQ(Words(pending), c.words) << c.bytes;
    EXPECT_TRUE(pending.empty());
  }
}

TEST(TerminalKeys, UnfinishedEscapeSequenceWaitsForItsEnd) {
  std::string pending = "\x1B[";
  EXPECT_TRUE(Words(pending).empty());
  EXPECT_EQ(pending, "\x1B[");
  pending += "B";
  EXPECT_EQ(Words(pending), std::vector<std::uint16_t>{0x5000});
}

TEST(TerminalKeys, StartWithoutATerminalDoesNothing) {
  host::TerminalKeys keys;
  // When standard input is a terminal, Start would take it over, so the test skips there.
  if (::isatty(0) != 0) GTEST_SKIP() << "standard input is a terminal here";
  EXPECT_FALSE(keys.Start());
  EXPECT_TRUE(keys.Poll().empty());
}

}  // namespace
