#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>
#include <vector>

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

// The scheduler keeps its earliest and second earliest event up to date
// instead of scanning; a plain scan over the armed times must agree with it
// on every firing (order, ties to the first registered, the clock) through
// a long random mix of arming, re-arming from inside events and disarming.
TEST(Scheduler, FiresInTheOrderOfAPlainScanThroughRandomArming) {
  constexpr std::size_t kEvents = 6;
  pc::Scheduler s;
  std::array<std::uint64_t, kEvents> reference{};
  reference.fill(pc::kNever);
  std::uint64_t reference_now = 0;
  std::mt19937 random(12345);
  const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  std::vector<std::size_t> fired;
  std::vector<std::size_t> expected;
  std::array<pc::Scheduler::EventId, kEvents> ids{};
  // What an event does when it fires, decided by the test before it runs, so
  // that the reference can do the same: re-arm itself, arm another, disarm
  // another or nothing.
  struct Action {
    int kind = 0;
    std::size_t other = 0;
    std::uint64_t delay = 0;
  };
  std::array<Action, kEvents> actions{};
  const auto apply = [&](std::size_t self, const Action& a, auto&& arm, auto&& disarm, std::uint64_t now) {
    if (a.kind == 1) arm(self, now + a.delay);
    if (a.kind == 2) arm(a.other, now + a.delay);
    if (a.kind == 3) disarm(a.other);
  };
  const auto arm_s = [&](std::size_t i, std::uint64_t when) { s.Arm(ids[i], when); };
  const auto disarm_s = [&](std::size_t i) { s.Disarm(ids[i]); };
  const auto arm_r = [&](std::size_t i, std::uint64_t when) { reference[i] = when; };
  const auto disarm_r = [&](std::size_t i) { reference[i] = pc::kNever; };
  for (std::size_t i = 0; i < kEvents; ++i) {
    ids[i] = s.AddEvent([&, i] {
      fired.push_back(i);
      apply(i, actions[i], arm_s, disarm_s, s.Now());
    });
  }
  const auto reference_advance = [&](std::uint64_t target) {
    for (;;) {
      std::size_t earliest = kEvents;
      for (std::size_t i = 0; i < kEvents; ++i) {
        if (reference[i] <= target && (earliest == kEvents || reference[i] < reference[earliest])) earliest = i;
      }
      if (earliest == kEvents) break;
      reference_now = std::max(reference_now, reference[earliest]);
      reference[earliest] = pc::kNever;
      expected.push_back(earliest);
      apply(earliest, actions[earliest], arm_r, disarm_r, reference_now);
    }
    reference_now = std::max(reference_now, target);
  };
  for (int step = 0; step < 20000; ++step) {
    const std::size_t i = pick(kEvents);
    switch (pick(4)) {
      case 0:
      case 1: {
        const std::uint64_t when = s.Now() + pick(12);
        s.Arm(ids[i], when);
        reference[i] = when;
        break;
      }
      case 2:
        s.Disarm(ids[i]);
        reference[i] = pc::kNever;
        break;
      default: {
        for (Action& a : actions) a = Action{static_cast<int>(pick(4)), pick(kEvents), 1 + pick(8)};
        const std::uint64_t target = s.Now() + pick(10);
        s.AdvanceTo(target, {});
        reference_advance(target);
        break;
      }
    }
    ASSERT_EQ(fired, expected) << "step " << step;
    ASSERT_EQ(s.Now(), reference_now) << "step " << step;
    const std::uint64_t reference_next = *std::min_element(reference.begin(), reference.end());
    ASSERT_EQ(s.NextEventTime(), reference_next) << "step " << step;
    for (std::size_t e = 0; e < kEvents; ++e) ASSERT_EQ(s.Armed(ids[e]), reference[e] != pc::kNever);
  }
  EXPECT_GT(fired.size(), 5000u);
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

// AcknowledgePending (the delivery's bit operations) takes the same line as
// Pending and leaves the controller as Acknowledge does, for every set of
// requests and lines in service under several masks.
TEST(Pic, AcknowledgePendingMatchesPendingThenAcknowledge) {
  for (const std::uint8_t mask : {0x00, 0xB8, 0x55, 0xFF}) {
    for (unsigned requests = 0; requests < 256; ++requests) {
      for (unsigned in_service = 0; in_service < 256; ++in_service) {
        pc::Pic a;
        for (int irq = 0; irq < 8; ++irq) {
          if ((in_service >> irq) & 1) a.Acknowledge(irq);
          if ((requests >> irq) & 1) a.Raise(irq);
        }
        a.Out8(pc::Pic::kMaskPort, mask);
        pc::Pic b = a;
        const int expected = b.Pending();
        if (expected >= 0) b.Acknowledge(expected);
        ASSERT_EQ(a.AcknowledgePending(), expected) << requests << ' ' << in_service;
        ASSERT_EQ(a.Requests(), b.Requests());
        ASSERT_EQ(a.InService(), b.InService());
      }
    }
  }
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

// A request is taken at the first port access after it becomes deliverable,
// however it becomes so: raised outside a timed event, unmasked, let through
// by the end of the interrupt it waited behind, or waiting while interrupts
// were off (STI, the return from an INT).
TEST(Interrupts, RequestIsTakenAtTheFirstStepOnceDeliverable) {
  TestHost host;
  pc::Pc machine(host);
  constexpr int kIrq = 5;
  constexpr std::uint8_t kVector = pc::Pic::kVectorBase + kIrq;
  std::vector<std::uint64_t> taken;
  machine.SetVector(kVector, machine.RegisterHandler([&] {
    taken.push_back(machine.Now());
    machine.Out8(pc::Pic::kCommandPort, 0x20);
  }));
  const std::uint8_t mask = machine.pic().Mask();
  const auto unmasked = static_cast<std::uint8_t>(mask & ~(1u << kIrq) & ~0x08u);
  machine.Out8(pc::Pic::kMaskPort, unmasked);

  // Raised by a device outside an event.
  machine.pic().Raise(kIrq);
  std::uint64_t due = machine.Now();
  machine.Poll();
  ASSERT_EQ(taken, std::vector<std::uint64_t>{due});

  // Unmasked through port 21h.
  machine.Out8(pc::Pic::kMaskPort, static_cast<std::uint8_t>(unmasked | (1u << kIrq)));
  machine.pic().Raise(kIrq);
  machine.Poll();
  EXPECT_EQ(taken.size(), 1u);
  machine.Out8(pc::Pic::kMaskPort, unmasked);
  due = machine.Now();
  machine.Poll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.back(), due);

  // Behind IRQ 3 in service, whose handler turns interrupts on, raises line 5,
  // and ends its interrupt only after two more accesses.
  std::uint64_t eoi_done = 0;
  machine.SetVector(pc::Pic::kVectorBase + 3, machine.RegisterHandler([&] {
    machine.Sti();
    machine.pic().Raise(kIrq);
    machine.Poll();
    machine.Poll();
    EXPECT_EQ(taken.size(), 2u);
    machine.Out8(pc::Pic::kCommandPort, 0x20);
    eoi_done = machine.Now();
    machine.Poll();
  }));
  machine.pic().Raise(3);
  machine.Poll();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken.back(), eoi_done);

  // Waiting while interrupts are off: taken by STI itself.
  machine.Cli();
  machine.pic().Raise(kIrq);
  machine.Poll();
  EXPECT_EQ(taken.size(), 3u);
  due = machine.Now();
  machine.Sti();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken.back(), due);

  // Raised inside an INT's handler after a step there: taken at the first
  // access after the return.
  machine.SetVector(0x60, machine.RegisterHandler([&] {
    machine.pic().Raise(kIrq);
    machine.Poll();
  }));
  machine.Interrupt(0x60);
  EXPECT_EQ(taken.size(), 4u);
  due = machine.Now();
  machine.Poll();
  ASSERT_EQ(taken.size(), 5u);
  EXPECT_EQ(taken.back(), due);
}

// A write to a constant port reaches whatever the bus routes it to: the
// controller itself, or another device that claimed its ports; it takes the
// bus time of any access.
TEST(Interrupts, ConstantPortWriteGoesWhereTheBusRoutesIt) {
  TestHost host;
  pc::Pc machine(host);
  machine.pic().Acknowledge(3);
  ASSERT_EQ(machine.pic().InService(), 0x08);
  std::uint64_t before = machine.Now();
  machine.Out8<pc::Pic::kCommandPort>(0x20);
  EXPECT_EQ(machine.pic().InService(), 0x00);
  EXPECT_EQ(machine.Now(), before + pc::kPortAccessTicks);
  machine.Out8<pc::Pic::kMaskPort>(0xAB);
  EXPECT_EQ(machine.pic().Mask(), 0xAB);

  struct Recorder final : pc::PortDevice {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    std::uint8_t In8(std::uint16_t) override { return 0; }
    void Out8(std::uint16_t port, std::uint8_t value) override { writes.emplace_back(port, value); }
  } recorder;
  machine.ports().Claim(pc::Pic::kCommandPort, 2, &recorder);
  machine.pic().Acknowledge(3);
  before = machine.Now();
  machine.Out8<pc::Pic::kCommandPort>(0x20);
  machine.Out8<pc::Pic::kMaskPort>(0x00);
  EXPECT_EQ(machine.Now(), before + 2 * pc::kPortAccessTicks);
  EXPECT_EQ(machine.pic().InService(), 0x08);
  EXPECT_EQ(machine.pic().Mask(), 0xAB);
  const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected{{0x20, 0x20}, {0x21, 0x00}};
  EXPECT_EQ(recorder.writes, expected);
  machine.ports().Claim(pc::Pic::kCommandPort, 2, &machine.pic());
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
