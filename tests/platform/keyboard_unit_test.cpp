/*
 * Checks the editor's keyboard unit and device helpers against a test host. An extended key reads
 * as 0 and then its scan code. Ctrl-Break reads as 3 while the unit holds its own INT 1Bh vector.
 * The bell, the multitasker check and the mouse calls report through the host and the machine's
 * mouse.
 */
#include <gtest/gtest.h>

#include "editor/platform/devices.hpp"
#include "editor/platform/keyboard.hpp"
#include "host/keymap.hpp"
#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;

TEST(KeyboardUnit, ExtendedKeyGivesZeroThenScanCode) {
  TestHost host;
  pc::Pc machine(host);
  tov::KeyboardUnit keys(machine);
  host.keys.push_back(*host::StrokeForName("Up"));
  host.keys.push_back(*host::StrokeForCharacter('x'));
  // Up is an extended key, so the first GetKey returns 0 and keeps scan code 48h waiting for the
  // next call.
  EXPECT_EQ(keys.GetKey(), 0);
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.GetKey(), 0x48);
  EXPECT_EQ(keys.GetKey(), 'x');
  EXPECT_GT(host.idles, 0);  // waited with idle calls
}

TEST(KeyboardUnit, CtrlBreakGivesThreeAndIsHarmless) {
  TestHost host;
  pc::Pc machine(host);
  const pc::FarPtr before = machine.GetVector(0x1B);
  {
    tov::KeyboardUnit keys(machine);
    // While the unit exists INT 1Bh points elsewhere; leaving this scope puts the old vector back.
    EXPECT_NE(machine.GetVector(0x1B), before);
    host.keys.push_back(*host::StrokeForName("C-Break"));
    EXPECT_EQ(keys.GetKey(), 3);
    EXPECT_FALSE(keys.KeyWaiting());
  }
  EXPECT_EQ(machine.GetVector(0x1B), before);  // restored at the end
}

TEST(Devices, BellBeepsOnceAndNoMultitasker) {
  TestHost host;
  pc::Pc machine(host);
  tov::Bell(machine);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(host.console.empty());
  EXPECT_FALSE(tov::MultitaskerPresent(machine));
  EXPECT_TRUE(tov::MouseReset(machine));
  machine.mouse().AddMotion(-7);
  EXPECT_EQ(tov::MouseMotionX(machine), -7);
}

}  // namespace
