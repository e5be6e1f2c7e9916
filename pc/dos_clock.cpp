/*
 * Converts between calendar time and the virtual timer: ParseClockSetting and LocalTimeNow produce
 * the power-on CalendarTime, and DosClock adds the ticks elapsed since then in whole BIOS ticks.
 * Days are carried through std::chrono date arithmetic, so month ends and leap years come out
 * right. DateAt and TimeAt both go through At and then pack its result into the register structs,
 * the day of the week computed from the date.
 */
#include "dos_clock.hpp"

#include <sys/time.h>

#include <charconv>
#include <chrono>
#include <ctime>

#include "scheduler.hpp"

namespace pc {
namespace {

// One BIOS time-of-day tick: the timer's full count of 65536.
constexpr std::uint64_t kBiosTickTicks = 65536;
// 8,640,000 hundredths in a day.
constexpr std::int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;

bool ReadNumber(std::string_view text, std::size_t at, std::size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  for (std::size_t i = at; i < at + digits; ++i) {
    // Checking each digit first rejects a sign or a short number that from_chars alone would
    // accept, such as "-1" for a two-digit field.
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return std::from_chars(text.data() + at, text.data() + at + digits, value).ec == std::errc{};
}

std::chrono::year_month_day DateOf(const CalendarTime& t) {
  return std::chrono::year_month_day{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                     std::chrono::day{static_cast<unsigned>(t.day)}};
}

}  // namespace

std::optional<CalendarTime> ParseClockSetting(std::string_view text) {
  CalendarTime t;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  if (!ReadNumber(text, 0, 4, t.year) || !ReadNumber(text, 5, 2, t.month) || !ReadNumber(text, 8, 2, t.day) ||
      !ReadNumber(text, 11, 2, t.hour) || !ReadNumber(text, 14, 2, t.minute) || !ReadNumber(text, 17, 2, t.second)) {
    return std::nullopt;
  }
  // ok() rejects a day past the end of its month, such as 31 in a 30-day month or 29 February
  // outside leap years; hundredths stay 0.
  if (t.year < 1980 || t.year > 2099 || !DateOf(t).ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

CalendarTime LocalTimeNow() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  CalendarTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  // tm_sec may be 60 during a leap second.
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second is shown as :59
  // Microseconds are truncated: 999999 gives 99.
  t.hundredths = static_cast<int>(now.tv_usec / 10000);
  return t;
}

int DayOfWeek(int year, int month, int day) {
  const std::chrono::sys_days days{std::chrono::year_month_day{
      std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)}, std::chrono::day{static_cast<unsigned>(day)}}};
  return static_cast<int>(std::chrono::weekday{days}.c_encoding());
}

CalendarTime DosClock::At(std::uint64_t ticks) const {
  // Dropping the part tick makes the time move in steps; elapsed is then computed from the total,
  // not tick by tick, so rounding never accumulates: taking kTimerClockHz as 1,193,182, one tick
  // gives 5 hundredths and two give 10.
  const std::uint64_t bios_ticks = ticks / kBiosTickTicks;
  const auto elapsed = static_cast<std::int64_t>(bios_ticks * kBiosTickTicks * 100 / kTimerClockHz);
  const std::int64_t start_of_day = ((start_.hour * 60LL + start_.minute) * 60 + start_.second) * 100 + start_.hundredths;
  const std::int64_t total = start_of_day + elapsed;
  // From a start of 23:59:59.99, 5 more hundredths make total 8640004: one day is added to the
  // date and in_day is 4, so 00:00:00.04.
  const std::chrono::sys_days date = std::chrono::sys_days{DateOf(start_)} + std::chrono::days{total / kHundredthsPerDay};
  const std::int64_t in_day = total % kHundredthsPerDay;
  const std::chrono::year_month_day ymd{date};
  CalendarTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // 360000 hundredths in an hour.
  t.hour = static_cast<int>(in_day / 360000);
  t.minute = static_cast<int>(in_day / 6000 % 60);
  t.second = static_cast<int>(in_day / 100 % 60);
  t.hundredths = static_cast<int>(in_day % 100);
  return t;
}

DosDate DosClock::DateAt(std::uint64_t ticks) const {
  const CalendarTime t = At(ticks);
  return DosDate{static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month), static_cast<std::uint8_t>(t.day),
                 static_cast<std::uint8_t>(DayOfWeek(t.year, t.month, t.day))};
}

DosTime DosClock::TimeAt(std::uint64_t ticks) const {
  const CalendarTime t = At(ticks);
  return DosTime{static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute),
                 static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.hundredths)};
}

}  // namespace pc
