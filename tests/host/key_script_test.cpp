/*
 * Tests the key-script parser and the key-name table. ParseKeyScript turns a line into variant
 * steps (keys, waits, mouse moves and screenshots) and reports a bad token in error by its
 * position. StrokeForName maps one key name to a keystroke carrying its BIOS word.
 */
#include <gtest/gtest.h>

#include "host/key_script.hpp"
#include "host/keymap.hpp"

namespace {

using host::ParseKeyScript;

// std::get throws if the step is not a key, so a step of the wrong kind fails the test.
std::uint16_t WordOf(const host::ScriptStep& step) { return std::get<host::ScriptKey>(step).stroke.bios_word; }

TEST(KeyScript, TokensOfEveryKind) {
  // The eleven tokens give 13 steps because quoted text types one key per character, space
  // included: steps 2 to 4 are b, space and c.
  const host::KeyScript s = ParseKeyScript(R"(a F1 "b c" wait:250 mouse:-12 shot:/tmp/x.png Enter A-s A-1 A-] C-Break)");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.steps.size(), 13u);
  EXPECT_EQ(WordOf(s.steps[0]), 0x1E61);
  EXPECT_EQ(WordOf(s.steps[1]), 0x3B00);
  EXPECT_EQ(WordOf(s.steps[2]), 0x3062);
  EXPECT_EQ(WordOf(s.steps[3]), 0x3920);
  EXPECT_EQ(WordOf(s.steps[4]), 0x2E63);
  EXPECT_EQ(std::get<host::ScriptWait>(s.steps[5]).milliseconds, 250u);
  EXPECT_EQ(std::get<host::ScriptMouse>(s.steps[6]).mickeys, -12);
  EXPECT_EQ(std::get<host::ScriptShot>(s.steps[7]).file, "/tmp/x.png");
  EXPECT_EQ(WordOf(s.steps[8]), 0x1C0D);
  EXPECT_EQ(WordOf(s.steps[9]), 0x1F00);
  EXPECT_EQ(WordOf(s.steps[10]), 0x7800);
  EXPECT_EQ(WordOf(s.steps[11]), 0x1B00);
  EXPECT_TRUE(std::get<host::ScriptKey>(s.steps[12]).stroke.ctrl_break);
}

TEST(KeyScript, NamedKeysGiveTheirBiosWords) {
  const struct {
    const char* name;
    std::uint16_t word;
  } cases[] = {{"Esc", 0x011B},    {"Tab", 0x0F09},     {"Bksp", 0x0E08},   {"Up", 0x4800},   {"Down", 0x5000},
               {"Left", 0x4B00},   {"Right", 0x4D00},   {"Home", 0x4700},   {"End", 0x4F00},  {"PgUp", 0x4900},
               {"PgDn", 0x5100},   {"Ins", 0x5200},     {"Del", 0x5300},    {"C-Left", 0x7300}, {"C-Right", 0x7400},
               {"C-End", 0x7500},  {"F10", 0x4400},     {"A-z", 0x2C00},    {"A-0", 0x8100},  {"A-6", 0x7D00}};
  for (const auto& c : cases) {
    const auto stroke = host::StrokeForName(c.name);
    ASSERT_TRUE(stroke) << c.name;
    EXPECT_EQ(stroke->bios_word, c.word) << c.name;
  }
}

TEST(KeyScript, BadTokensAreReported) {
  const char* bad[] = {"Foo", "wait:x", "wait:-1", "mouse:", "shot:", "\"open", "ab"};
  for (const char* text : bad) {
    const host::KeyScript s = ParseKeyScript(text);
    EXPECT_FALSE(s.error.empty()) << text;
  }
  // Token positions in the message count from 1, so Foo after a is token 2.
  EXPECT_NE(ParseKeyScript("a Foo").error.find("token 2"), std::string::npos);
}

TEST(KeyScript, EmptyScriptHasNoSteps) {
  // Whitespace alone gives no steps, and an empty script is not an error.
  EXPECT_TRUE(ParseKeyScript("  ").steps.empty());
  EXPECT_TRUE(ParseKeyScript("").error.empty());
}

}  // namespace
