/*
 * Tests the line editor behind the prompt box. A PromptAnswer is built from PromptSettings and
 * takes one key byte at a time through Take, which reports each step as a Change; text(),
 * shown_text() and shown_length() expose the answer. TypeKeys drives a whole key sequence, Line
 * and YesNo build the settings, and a table of cases covers defaults, filtering, upper-casing,
 * length limits, extended keys, yes/no answers and escaped characters. PromptGeometryFor is
 * checked for where the box sits in each window choice.
 */
#include "editor/core/prompt_answer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Change = tov::PromptAnswer::Change;

// Outcome of one typed sequence: the answer after the last key taken and that key's Change, which
// stays None when no key is given.
struct Typed {
  std::string text;
  Change last = Change::None;
};

// Feeds the keys and stops at the first key that ends the input.
Typed TypeKeys(const tov::PromptSettings& settings, const std::vector<std::uint8_t>& keys) {
  tov::PromptAnswer answer(settings);
  Typed typed;
  for (std::uint8_t key : keys) {
    typed.last = answer.Take(key);
    // Keys after Enter or Esc are never taken, so in "yes/no: y answers at once" the trailing 'n'
    // is left unread and the answer stays "Y".
    if (typed.last == Change::Accepted || typed.last == Change::Cancelled) break;
  }
  typed.text = answer.text();
  return typed;
}

// Settings for a plain line answer; digit filtering and upper-casing are off unless asked for.
tov::PromptSettings Line(std::uint8_t max, std::string default_answer, bool digits = false, bool upper = false) {
  tov::PromptSettings s;
  s.max_length = max;
  s.default_answer = std::move(default_answer);
  s.digits_only = digits;
  s.upper_case = upper;
  return s;
}

// The same settings with yes_no set; a maximum of 0 with an empty default is used below as a
// message box.
tov::PromptSettings YesNo(std::uint8_t max, std::string default_answer) {
  tov::PromptSettings s = Line(max, std::move(default_answer));
  s.yes_no = true;
  return s;
}

// With 6 and 60, the upper and Both choices put the text on row 61 and the lower choice on row
// 210; answer_column is checked one-based against column 14.
TEST(PromptGeometry, CentredInTheActiveWindow) {
  const auto load = tov::PromptGeometryFor(tov::ActiveWindow::Upper, 6, 60);
  EXPECT_EQ(load.text_row, 61);
  EXPECT_EQ(load.left_column, 7);
  EXPECT_EQ(load.left_column + load.width_columns - 1, 74);  // spans columns 7..74
  EXPECT_EQ(load.answer_column + 1, 14);                     // the answer starts at column 14
  EXPECT_EQ(tov::PromptGeometryFor(tov::ActiveWindow::Lower, 6, 60).text_row, 210);
  EXPECT_EQ(tov::PromptGeometryFor(tov::ActiveWindow::Both, 6, 60).text_row, 61);
}

TEST(PromptAnswer, EditingCases) {
  struct Case {
    const char* what;
    tov::PromptSettings settings;
    std::vector<std::uint8_t> keys;
    std::string text;
    Change last;
  };
  // Keys are raw bytes: 0Dh Enter, 08h Backspace, 1Bh Esc, and 0 followed by a second byte for an
  // extended key, both dropped. Example: with maximum 5 the default "10000" already fills the
  // answer, so '9' is dropped. A 1Ah followed by six hex digits counts as one character: two of
  // them plus 'x' and 'y' reach the maximum of 4, so 'z' is dropped.
  const std::vector<Case> cases = {
      {"Enter keeps the default", Line(6, "10000", true), {0x0D}, "10000", Change::Accepted},
      {"Backspace removes the last character", Line(6, "10000", true), {0x08, 0x0D}, "1000", Change::Accepted},
      {"Backspace on an empty answer", Line(6, ""), {0x08, 0x08, '7', 0x0D}, "7", Change::Accepted},
      {"letters ignored with digits only", Line(6, "", true), {'1', 'a', 'Z', '2', 0x0D}, "12", Change::Accepted},
      {"typing stops at the maximum", Line(3, "", true), {'1', '2', '3', '4', '5', 0x0D}, "123", Change::Accepted},
      {"default counts towards the maximum", Line(5, "10000", true), {'9', 0x0D}, "10000", Change::Accepted},
      {"upper-casing a..z only", Line(10, "", false, true), {'d', 'r', 0x84, '.', 's', 0x0D}, "DR\x84.S",
       Change::Accepted},
      {"Esc gives the empty answer", Line(10, "ABC"), {'x', 0x1B}, "", Change::Cancelled},
      {"extended keys are ignored whole", Line(10, "A"), {0, 0x4B, 0, 0x3B, 0, 0x1C, 'b', 0x0D}, "Ab",
       Change::Accepted},
      {"control characters and FFh ignored", Line(10, ""), {0x01, 0x09, 0xFF, 0x7F, 0x0D}, "\x7F", Change::Accepted},
      {"yes/no: Enter takes the default", YesNo(1, "N"), {0x0D}, "N", Change::Accepted},
      {"yes/no: y answers at once", YesNo(1, "N"), {'x', 'y', 'n'}, "Y", Change::Accepted},
      {"yes/no: Esc", YesNo(1, "N"), {0x1B}, "", Change::Cancelled},
      {"yes/no: no Backspace", YesNo(1, "N"), {0x08, 0x0D}, "N", Change::Accepted},
      {"message: N ends it", YesNo(0, ""), {'a', 0, 0x31, 'N'}, "N", Change::Accepted},
      // "\x1A" "0065E5" is 日, a character code page 437 lacks, in a file name.
      {"Backspace takes an escaped character whole", Line(60, "A\x1A" "0065E5" "\x1A" "00672C"),
       {0x08, 0x0D}, "A\x1A" "0065E5", Change::Accepted},
      {"an escaped character counts as one", Line(4, "\x1A" "0065E5" "\x1A" "00672C"), {'x', 'y', 'z', 0x0D},
       "\x1A" "0065E5" "\x1A" "00672C" "xy", Change::Accepted},
      {"1Ah without six digits is one byte", Line(60, "A\x1A" "12"), {0x08, 0x08, 0x0D}, "A\x1A",
       Change::Accepted},
  };
  // Each case starts a fresh PromptAnswer; `what` labels any failure.
  for (const Case& c : cases) {
    const Typed typed = TypeKeys(c.settings, c.keys);
    EXPECT_EQ(typed.text, c.text) << c.what;
    EXPECT_EQ(typed.last, c.last) << c.what;
  }
}

// The default is "9". 'x' is not a digit and gives None, '5' makes "95", two Backspaces empty the
// answer, and a third on the empty answer gives None.
TEST(PromptAnswer, ReportsEachChangeForTheScreen) {
  tov::PromptAnswer answer(Line(4, "9", true));
  EXPECT_EQ(answer.Take('x'), Change::None);
  EXPECT_EQ(answer.Take('5'), Change::Appended);
  EXPECT_EQ(answer.Take(0x08), Change::Removed);
  EXPECT_EQ(answer.Take(0x08), Change::Removed);
  EXPECT_EQ(answer.Take(0x08), Change::None);
  EXPECT_EQ(answer.text(), "");
}

// Each escaped character is shown as one FEh byte, so the shown length is 2 placeholders plus the
// 4 bytes of ".wav", giving 6.
TEST(PromptAnswer, ShowsEscapedCharactersAsOnePlaceholderEach) {
  const tov::PromptAnswer answer(Line(60, "\x1A" "0065E5" "\x1A" "00672C.wav"));
  EXPECT_EQ(answer.shown_text(), "\xFE\xFE.wav");
  EXPECT_EQ(answer.shown_length(), 6u);
}

}  // namespace
