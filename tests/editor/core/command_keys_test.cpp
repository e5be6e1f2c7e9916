/*
 * Checks the editor's key dispatch: ActionForKey maps a menu number, a key byte and an extended
 * flag to an Action of command, number and flag, and MenuText gives each menu's line, whose
 * capital letters are its hot keys. The first test ties the two together letter by letter. The
 * second lists single keys with their expected Action: letters of one menu, keys that act in every
 * menu, and extended scan codes that equal a letter or such a key.
 */
#include "editor/core/command_keys.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using tov::Action;
using tov::ActionForKey;
using tov::Command;

// Menu 3 is left out; its MenuText is empty, as the first test checks at its end.
constexpr std::uint8_t kMenus[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};

// The hot letters of every menu are exactly the capitals of its entries.
TEST(CommandKeys, EveryCapitalOfAMenuIsAKeyAndNoOtherLetterIs) {
  for (std::uint8_t menu : kMenus) {
    const std::string text(tov::MenuText(menu));
    // The first nine characters are skipped by substr(9), so a capital there is not expected to be
    // a hot key; each text must be longer than that.
    ASSERT_GT(text.size(), 9u);
    std::set<char> capitals;
    for (char c : text.substr(9)) {
      if (c >= 'A' && c <= 'Z') capitals.insert(c);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      // A letter counts as bound when it yields any command but None; the equality must hold both
      // ways, so a capital with no action and an action on a letter that is not a capital both
      // fail.
      const bool bound = ActionForKey(menu, static_cast<std::uint8_t>(letter), false).command != Command::None;
      EXPECT_EQ(bound, capitals.count(letter) == 1) << "menu " << int{menu} << " letter " << letter;
    }
  }
  EXPECT_TRUE(tov::MenuText(3).empty());
  EXPECT_EQ(tov::MenuText(0).size(), 75u);
}

TEST(CommandKeys, Dispatch) {
  struct Case {
    std::uint8_t menu;
    std::uint8_t key;
    bool extended;
    Action action;
  };
  // Each Action is written as {command, number, flag}; an empty {} is the default Action, expected
  // where a key does nothing in that menu. Digits play with 10 plus the digit in every menu: '0'
  // gives 10, '5' gives 15, '9' gives 19.
  const Case cases[] = {
      {0, 'F', false, {Command::ShowMenu, 2, false}},
      {0, 'A', false, {Command::ToggleMarking, 0, false}},
      {1, 'F', false, {}},  // nothing in the Play menu
      {1, 'A', false, {Command::Play, 1, false}},
      {1, 'L', false, {Command::Play, 3, false}},
      {2, 'E', false, {Command::Exit, 0, false}},
      {4, 'I', false, {Command::ZoomIn, 0, true}},
      {4, 'O', false, {Command::ZoomOut, 0, false}},
      {0, 'I', false, {}},
      {7, 'L', false, {Command::Clear, 0, false}},
      {7, 'U', false, {Command::Cut, 0, true}},
      {9, 'S', false, {Command::SeekBackward, 0, false}},
      {6, 'T', false, {Command::Type, 0, false}},
      // Keys of every menu.
      {4, '5', false, {Command::Play, 15, false}},
      {0, '0', false, {Command::Play, 10, false}},
      {9, '9', false, {Command::Play, 19, false}},
      {0, 0x1B, false, {Command::MainMenu, 0, false}},
      {5, 0x0D, false, {Command::MainMenu, 0, false}},
      {2, 0x09, false, {Command::OtherMark, 0, false}},
      {7, ' ', false, {Command::SwitchWindow, 0, false}},
      {0, '.', false, {Command::ZoomIn, 0, true}},
      {0, ',', false, {Command::ZoomOut, 0, false}},
      {1, '-', false, {Command::Cut, 0, true}},
      {1, '*', false, {Command::Copy, 0, true}},
      {1, '+', false, {Command::Paste, 0, true}},
      {0, 0x03, false, {}},  // Ctrl-Break
      {0, '/', false, {}},
      // Extended keys act by their scan code alone, even where it equals a
      // letter or a key of every menu.
      {0, 0x4D, true, {Command::MoveOrScroll, 1, false}},   // Right, not "M"
      {0, 0x73, true, {Command::MoveOrScroll, -15, false}},  // Ctrl-Left
      {0, 0x41, true, {Command::ShowMenu, 9, false}},        // F7, not "A"
      {0, 0x2E, true, {Command::Echo, 0, false}},            // Alt-C, not "."
      {0, 0x30, true, {Command::Back, 0, false}},            // Alt-B, not "0"
      {0, 0x44, true, {Command::Both, 0, false}},            // F10
      {0, 0x1F, true, {Command::Save, 0, false}},            // Alt-S
      {0, 0x12, true, {Command::Envelope, 0, false}},        // Alt-E
      {0, 0x7A, true, {Command::MarkBegin, 0, true}},        // Alt-3
      {0, 0x7D, true, {Command::SeekForward, 0, false}},     // Alt-6
      {0, 0x48, true, {}},                                   // Up
      {0, 0x1B, true, {}},                                   // Alt-]
  };
  // Comparing whole Actions checks the number and flag as well as the command; the message names
  // the menu, the key and whether it was extended.
  for (const Case& c : cases) {
    EXPECT_EQ(ActionForKey(c.menu, c.key, c.extended), c.action)
        << "menu " << int{c.menu} << " key " << int{c.key} << (c.extended ? " extended" : "");
  }
}

}  // namespace
