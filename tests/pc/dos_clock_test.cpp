// The DOS date and time: a fixed start, the day of the week, hundredths
// moving with the virtual clock in BIOS ticks, and the day changing at
// midnight.
#include <gtest/gtest.h>

#include "pc/pc.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::TestHost;

TEST(DosClock, ParsesOnlyWholeValidSettings) {
  EXPECT_EQ(pc::ParseClockSetting("1991-01-05T14:07:36"), (pc::CalendarTime{1991, 1, 5, 14, 7, 36, 0}));
  for (const char* bad : {"", "1991-01-05 14:07:36", "1991-02-29T00:00:00", "1979-12-31T23:59:59",
                          "2100-01-01T00:00:00", "1991-13-01T00:00:00", "1991-01-05T24:00:00", "1991-01-05T14:07:3x",
                          "1991-01-05T14:07:36Z", "+991-01-05T14:07:36"}) {
    EXPECT_FALSE(pc::ParseClockSetting(bad)) << bad;
  }
  EXPECT_TRUE(pc::ParseClockSetting("2000-02-29T23:59:59"));
}

TEST(DosClock, DayOfWeekCountsFromSunday) {
  const struct {
    int year, month, day, weekday;
  } cases[] = {{1991, 1, 5, 6}, {1980, 1, 1, 2}, {2000, 2, 29, 2}, {2024, 12, 29, 0}, {2099, 12, 31, 4}};
  for (const auto& c : cases) EXPECT_EQ(pc::DayOfWeek(c.year, c.month, c.day), c.weekday) << c.year;
}

TEST(DosClock, RunsOnWithVirtualTimeInBiosTicks) {
  TestHost host;
  pc::Pc machine(host, pc::PcOptions{pc::DisplayAdapter::kEgaColour, pc::CalendarTime{1991, 1, 5, 14, 7, 36, 50}});
  EXPECT_EQ(machine.dos().GetDate(), (pc::DosDate{1991, 1, 5, 6}));
  EXPECT_EQ(machine.dos().GetTime(), (pc::DosTime{14, 7, 36, 50}));
  // The hundredths move only with whole ticks of 65536 / 1193182 s: 5 or 6 at a time.
  std::vector<int> steps;
  int last = machine.dos().GetTime().hundredths;
  while (steps.size() < 6) {
    machine.Elapse(1000);
    const int now = machine.dos().GetTime().hundredths;
    if (now != last) steps.push_back((now - last + 100) % 100);
    last = now;
  }
  for (int s : steps) EXPECT_TRUE(s == 5 || s == 6) << s;
  // One virtual second later the time has moved on by one second, to a tick.
  auto hundredths = [](pc::DosTime t) { return (t.minute * 60 + t.second) * 100 + t.hundredths; };
  const pc::DosTime before = machine.dos().GetTime();
  machine.Elapse(pc::kTimerClockHz);
  const int moved = hundredths(machine.dos().GetTime()) - hundredths(before);
  EXPECT_GE(moved, 94);
  EXPECT_LE(moved, 106);
}

TEST(DosClock, MidnightTurnsTheDateAndTheWeekday) {
  const pc::DosClock clock(pc::CalendarTime{1999, 12, 31, 23, 59, 59, 90});
  EXPECT_EQ(clock.DateAt(0), (pc::DosDate{1999, 12, 31, 5}));
  const std::uint64_t one_second = pc::kTimerClockHz;
  EXPECT_EQ(clock.DateAt(one_second), (pc::DosDate{2000, 1, 1, 6}));
  const pc::DosTime t = clock.TimeAt(one_second);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  // 60 days on, to the leap day.
  EXPECT_EQ(clock.DateAt(one_second * 86400 * 60), (pc::DosDate{2000, 2, 29, 2}));
}

}  // namespace
