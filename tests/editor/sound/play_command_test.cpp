/*
 * Checks how tov::ChoosePlayback picks the slot, byte range, rate and loop flag for each play
 * mode, and how PlayCommand beeps on a refused mode and empties the keyboard buffer. The fixture
 * fills two heap slots and two window views, and every test reads back the PlayChoice built from
 * them. Choose passes the fixture's heap and state to ChoosePlayback, and its uint8_t overload
 * casts a raw mode number to PlayMode so tests can loop over plain digits.
 */
#include "editor/sound/play_command.hpp"

#include <gtest/gtest.h>

#include "pc/memory.hpp"

#include "editor/platform/keyboard.hpp"
#include "host/keymap.hpp"
#include "tests/support/test_host.hpp"

namespace {

using tov::ActiveWindow;

struct PlayFixture : ::testing::Test {
  PlayFixture() {
    // Slot 0 is 64000 bytes in segment 1000h at 8000 Hz with its loop off; slot 1 is 3200 bytes in
    // segment 2000h at 16000 Hz with its loop on.
    heap.slot(0) = {"UP.SND      ", 64000, 0x1000, 8000, 0};
    heap.slot(1) = {"DOWN.SND    ", 3200, 0x2000, 16000, tov::kLoopOn};
    // View 0 starts 100 bytes into slot 0's segment at zoom 4, so a marked column c begins at
    // 10000h + 100 + 4c.
    state.view[0] = {0x10000 + 100, 4, 0, {}};
    state.view[1] = {0x20000, 5, 0, {}};
  }
  std::optional<tov::PlayChoice> Choose(tov::PlayMode mode) { return tov::ChoosePlayback(mode, heap, state); }
  std::optional<tov::PlayChoice> Choose(std::uint8_t mode) { return Choose(static_cast<tov::PlayMode>(mode)); }
  pc::Memory memory;
  tov::SampleHeap heap{memory, 0x1000 * 16 - 2560, tov::kMemoryTop};
  tov::EditorState state;
};

TEST_F(PlayFixture, ModesChooseRangeRateAndLoop) {
  struct Case {
    std::uint8_t mode;
    std::uint16_t rate;
  };
  // Whatever rate each mode picks, every case with the default state plays all of slot 0 from its
  // segment start without a loop.
  for (const Case& c : {Case{1, 8000}, Case{10, 8000}, Case{11, 6000}, Case{14, 11000}, Case{15, 13000},
                        Case{19, 25000}}) {
    const auto choice = Choose(c.mode);
    ASSERT_TRUE(choice) << int{c.mode};
    EXPECT_EQ(choice->range.rate_hz, c.rate) << int{c.mode};
    EXPECT_EQ(choice->range.start, (pc::FarPtr{0x1000, 0}));
    EXPECT_EQ(choice->range.count, 64000u);
    EXPECT_EQ(choice->slot, 0);
    EXPECT_FALSE(choice->range.loop);
  }
}

TEST_F(PlayFixture, MarkedPlaysTheMarkedColumnsEvenWithHiddenMarks) {
  // Both marks on column 10 select a single column, starting at 10000h + 140 = 1008Ch, which
  // normalises to 1008:000C.
  state.mark_column[1] = 10;
  state.mark_column[2] = 10;
  auto choice = Choose(tov::PlayMode::Marked);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->range.count, 4u);  // one column at zoom 4
  EXPECT_EQ(choice->range.start, (pc::FarPtr{0x1008, 0xC}));  // 10000h + 100 + 40, normalised
  // The marks now span columns 5 to 10 inclusive, which is 6 columns × 4 bytes = 24 bytes.
  state.mark_column[2] = 5;
  choice = Choose(tov::PlayMode::Marked);
  EXPECT_EQ(choice->range.count, 24u);
}

TEST_F(PlayFixture, RefusesBothAndLoopWhileTheLoopIsOff) {
  // With the upper window active, slot 0's loop is off, so Loop mode gives no choice.
  EXPECT_FALSE(Choose(tov::PlayMode::Loop));
  state.active_window = ActiveWindow::Lower;
  const auto loop = Choose(tov::PlayMode::Loop);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->range.loop);
  EXPECT_EQ(loop->slot, 1);
  EXPECT_EQ(loop->range.rate_hz, 16000);
  state.active_window = ActiveWindow::Both;
  // While both windows are active, every mode listed here is refused.
  for (std::uint8_t mode : {1, 2, 3, 10, 15}) EXPECT_FALSE(Choose(mode)) << int{mode};
}

TEST_F(PlayFixture, CommandBeepsOnRefusalAndDiscardsWaitingKeys) {
  testing_support::TestHost host;
  pc::Pc machine(host);
  tov::KeyboardUnit keyboard(machine);
  tov::SoundEngine engine;
  tov::PlayCommand(machine, keyboard, engine, heap, state, tov::PlayMode::Loop);
  EXPECT_EQ(host.beeps, 1);

  // Keys typed before the command are gone afterwards, an extended key too.
  for (const char* name : {"Right", "Esc"}) machine.keyboard_controller().Press(*host::StrokeForName(name));
  machine.keyboard_controller().Press(*host::StrokeForCharacter('x'));
  // A fiftieth of a second of timer clocks lets the controller pass the strokes on to the keyboard
  // unit.
  machine.Elapse(pc::kTimerClockHz / 50);
  ASSERT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.GetKey(), 0);  // half of the extended key is read, its scan code pending
  tov::PlayCommand(machine, keyboard, engine, heap, state, tov::DigitPlayMode(5));
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(keyboard.KeyWaiting());
}

}  // namespace
