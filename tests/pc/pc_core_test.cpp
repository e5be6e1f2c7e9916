#include <gtest/gtest.h>

#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;

TEST(Scheduler, FiresEventsInTimeOrderAndLeavesClockAtTarget) {
  pc::Scheduler s;
  std::string order;
  const auto a = s.AddEvent([&] { order += 'a'; });
  const auto b = s.AddEvent([&] { order += 'b'; });
  s.Arm(a, 50);
  s.Arm(b, 20);
  s.AdvanceTo(40, {});
  EXPECT_EQ(order, "b");
  EXPECT_EQ(s.Now(), 40u);
  s.AdvanceTo(100, {});
  EXPECT_EQ(order, "ba");
  EXPECT_FALSE(s.Armed(a));
}

TEST(Scheduler, EventMayRearmItself) {
  pc::Scheduler s;
  int fired = 0;
  pc::Scheduler::EventId id = 0;
  id = s.AddEvent([&] {
    ++fired;
    s.Arm(id, s.Now() + 10);
  });
  s.Arm(id, 10);
  s.AdvanceTo(55, {});
  EXPECT_EQ(fired, 5);
  EXPECT_EQ(s.NextEventTime(), 60u);
}

TEST(Memory, FarPointersAndWrapAtOneMegabyte) {
  TestHost host;
  pc::Pc machine(host);
  machine.memory().Write8(pc::FarPtr{0x1234, 0x0005}, 0xAB);
  EXPECT_EQ(machine.memory().Read8(0x12345u), 0xAB);
  machine.memory().Write16(0xFFFFFu, 0x1122);  // the high byte wraps to 0
  EXPECT_EQ(machine.memory().Read8(0xFFFFFu), 0x22);
  EXPECT_EQ(machine.memory().Read8(0u), 0x11);
  EXPECT_EQ(machine.memory().Ram(0xFFFF0, 100).size(), 16u);
}

TEST(Pic, PriorityMaskAndNonSpecificEoi) {
  pc::Pic pic;
  pic.Out8(pc::Pic::kMaskPort, 0x00);
  pic.Raise(3);
  pic.Raise(1);
  EXPECT_EQ(pic.Pending(), 1);
  pic.Acknowledge(1);
  EXPECT_EQ(pic.Pending(), -1);  // IRQ 3 waits behind IRQ 1 in service
  pic.Out8(pc::Pic::kCommandPort, 0x20);
  EXPECT_EQ(pic.Pending(), 3);
  pic.Out8(pc::Pic::kMaskPort, 0x08);
  EXPECT_EQ(pic.Pending(), -1);
}

TEST(Interrupts, VectorTableHoldsHandlerAddressesAndHandlersRunWithInterruptsOff) {
  TestHost host;
  pc::Pc machine(host);
  bool enabled_inside = true;
  const pc::FarPtr handler = machine.RegisterHandler([&] { enabled_inside = machine.InterruptsEnabled(); });
  const pc::FarPtr old = machine.GetVector(0x60);
  machine.SetVector(0x60, handler);
  EXPECT_EQ(machine.memory().ReadFarPtr(0x60 * 4), handler);
  machine.Interrupt(0x60);
  EXPECT_FALSE(enabled_inside);
  EXPECT_TRUE(machine.InterruptsEnabled());
  machine.SetVector(0x60, old);
}

TEST(BiosKeyboard, KeyPressReachesBufferThroughIrq1AndInt16) {
  TestHost host;
  pc::Pc machine(host);
  machine.keyboard_controller().Press(pc::KeyStroke{0x1E, 0x1E61, false});
  machine.Poll();
  std::uint16_t word = 0;
  ASSERT_TRUE(machine.bios_keyboard().Peek(word));
  EXPECT_EQ(word, 0x1E61);
  // The head and tail words in the BIOS data area tell it too.
  EXPECT_NE(machine.memory().Read16(0x41A), machine.memory().Read16(0x41C));
  EXPECT_EQ(machine.bios_keyboard().Read(), 0x1E61);
  EXPECT_TRUE(machine.bios_keyboard().Empty());
}

TEST(BiosKeyboard, CtrlBreakStoresZeroAndCallsInt1B) {
  TestHost host;
  pc::Pc machine(host);
  int breaks = 0;
  machine.SetVector(0x1B, machine.RegisterHandler([&] { ++breaks; }));
  machine.keyboard_controller().Press(pc::KeyStroke{0x46, 0x0000, true});
  machine.Poll();
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(machine.bios_keyboard().Read(), 0x0000);
}

TEST(BiosKeyboard, BufferHoldsFifteenKeys) {
  TestHost host;
  pc::Pc machine(host);
  for (int i = 0; i < 17; ++i) {
    machine.keyboard_controller().Press(pc::KeyStroke{0x1E, static_cast<std::uint16_t>(0x1E00 + 'a' + i), false});
    machine.Elapse(pc::MillisecondsToTicks(3));
  }
  int count = 0;
  std::uint16_t w = 0;
  while (machine.bios_keyboard().Peek(w)) {
    EXPECT_EQ(machine.bios_keyboard().Read(), 0x1E00 + 'a' + count);
    ++count;
  }
  EXPECT_EQ(count, 15);
}

TEST(Mouse, ResetAnswersInstalledAndMotionIsReadOnce) {
  pc::MouseDriver mouse;
  EXPECT_EQ(mouse.Reset(), 0xFFFF);
  mouse.AddMotion(5);
  mouse.AddMotion(-8);
  EXPECT_EQ(mouse.ReadMotionX(), -3);
  EXPECT_EQ(mouse.ReadMotionX(), 0);
  mouse.SetInstalled(false);
  EXPECT_EQ(mouse.Reset(), 0);
}

}  // namespace
