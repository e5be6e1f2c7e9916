// The line input field: first key, insert and overwrite, word moves,
// deletion, clear and restore, the filter, and what stays on the screen.
#include "shell/line_input.hpp"

#include <gtest/gtest.h>

#include "tests/shell/fake_machine.hpp"

namespace vantov {
namespace {

using shell_test::Ext;
using shell_test::FakeMachine;
using shell_test::Key;

constexpr std::uint8_t kFill = 0xF9;

struct Field {
  FakeMachine machine;
  Console console{machine};
  LineInputResult Edit(std::string_view initial, int max_length, std::string_view accepted = "") {
    console.GoTo(10, 5);
    console.SetAttribute(0x13);
    return LineInput(console, initial, max_length, accepted, kFill);
  }
};

TEST(ShellLineInput, AFirstTypedKeyReplacesTheTextAndTheFilterDropsOthers) {
  Field f;
  f.machine.Type({Key('3'), Key('5'), Key('\r')});
  const LineInputResult r = f.Edit("1", 1, "1234");
  EXPECT_EQ(r.text, "3");
  EXPECT_EQ(r.last_key, 0x0D);
}

TEST(ShellLineInput, InsertAndOverwriteInAFullField) {
  const struct {
    bool insert;
    const char* expected;
  } cases[] = {{false, "927"}, {true, "127"}};
  for (const auto& c : cases) {
    Field f;
    f.machine.insert_on = c.insert;
    // Right ends the first-key state without clearing; 7 fills the field;
    // Home and 9 overwrite, or are refused in a full field.
    f.machine.Type({Ext(shell_test::kRight), Key('7'), Ext(shell_test::kHome), Key('9'), Key('\r')});
    EXPECT_EQ(f.Edit("12", 3).text, c.expected) << (c.insert ? "insert" : "overwrite");
    EXPECT_EQ(f.machine.cursor_start, c.insert ? 0 : 6);  // block cursor in insert mode
  }
}

TEST(ShellLineInput, OverwriteStopsAtTheLastCell) {
  Field f;
  f.machine.Type({Ext(shell_test::kHome), Key('a'), Key('b'), Key('c'), Key('d'), Key('\r')});
  EXPECT_EQ(f.Edit("xy", 3).text, "abc");
}

TEST(ShellLineInput, RestoreClearAndDeletionKeys) {
  {
    Field f;  // Ctrl+R brings back the initial text with the cursor on the first cell
    f.machine.Type({Key('q'), Key(0x12), Key('Z'), Key('\r')});
    EXPECT_EQ(f.Edit("abc", 5).text, "Zbc");
  }
  {
    Field f;  // Ctrl+Z empties the field
    f.machine.Type({Key(0x1A), Key('\r')});
    EXPECT_EQ(f.Edit("abc", 5).text, "");
  }
  {
    Field f;  // Backspace on the first cell and Del behind the text do nothing
    f.machine.Type({Ext(shell_test::kHome), Key(0x08), Ext(shell_test::kEnd), Ext(shell_test::kDel), Key('\r')});
    EXPECT_EQ(f.Edit("abc", 5).text, "abc");
  }
  {
    Field f;  // Backspace, Del and Ctrl+End inside the text
    f.machine.Type({Key(0x08), Ext(shell_test::kHome), Ext(shell_test::kDel), Ext(shell_test::kRight),
                    Ext(shell_test::kCtrlEnd), Key('\r')});
    EXPECT_EQ(f.Edit("abcdef", 8).text, "b");
  }
}

TEST(ShellLineInput, WordMovesStopAtBlanks) {
  Field f;
  f.machine.insert_on = true;
  // From the end: Ctrl+Left to "three", Ctrl+Left to "two"; type X there.
  // Then Home, Ctrl+Right to "two" (after the X) and type Y.
  f.machine.Type({Ext(shell_test::kCtrlLeft), Ext(shell_test::kCtrlLeft), Key('X'), Ext(shell_test::kHome),
                  Ext(shell_test::kCtrlRight), Key('Y'), Key('\r')});
  EXPECT_EQ(f.Edit("one two three", 20).text, "one YXtwo three");
}

TEST(ShellLineInput, ALongInitialTextComesBackWholeAndOnlyItsStartIsShown) {
  Field f;
  f.machine.Type({Key('\r')});
  const std::string initial = "/a/rather/long/sound/directory/name";
  EXPECT_EQ(f.Edit(initial, 24).text, initial);
  // After Enter the field shows only the text, cut to the field.
  EXPECT_EQ(f.machine.Text(10, 5, 24), initial.substr(0, 24));
}

TEST(ShellLineInput, EmptyCellsShowTheFillCharacterWhileEditing) {
  Field f;
  std::vector<std::string> shown;
  f.machine.on_read_key = [&] { shown.push_back(f.machine.Text(10, 5, 3)); };
  f.machine.Type({Key(0x1A), Key('\r')});
  const LineInputResult r = f.Edit("ab", 3);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "ab\xF9");
  EXPECT_EQ(shown[1], "\xF9\xF9\xF9");
  EXPECT_EQ(f.machine.Text(10, 5, 3), "   ");  // after Enter no fill character is left
  EXPECT_EQ(r.text, "");
}

TEST(ShellLineInput, TheExtendedKey1BhEndsTheInputLikeEsc) {
  Field f;
  f.machine.Type({Key('x'), Ext(0x1B)});
  const LineInputResult r = f.Edit("ab", 3);
  EXPECT_EQ(r.last_key, 0x1B);
  EXPECT_EQ(r.text, "x");  // the text is returned with Esc too
}

}  // namespace
}  // namespace vantov
