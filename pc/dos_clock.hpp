#pragma once
// The DOS date and time (INT 21h AH=2Ah, AH=2Ch).
//
// The clock starts at a calendar time given at power-on (the local time of
// the Linux machine, or a fixed time for reproducible runs) and runs on with
// the PC's virtual clock. Like DOS, which counts the BIOS timer ticks of
// 65536 / 1,193,182 s (about 18.2 a second), it moves in whole timer ticks:
// the hundredths step by 5 or 6.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// A local calendar time (Gregorian, years 1980..2099 as DOS keeps them).
struct CalendarTime {
  int year = 1980;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  friend constexpr bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// AH=2Ah: CX = year, DH = month, DL = day, AL = day of week (0 Sunday .. 6 Saturday).
struct DosDate {
  std::uint16_t year = 1980;
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint8_t day_of_week = 2;  // 1 January 1980 was a Tuesday
  friend constexpr bool operator==(const DosDate&, const DosDate&) = default;
};

// AH=2Ch: CH = hour, CL = minute, DH = second, DL = hundredths.
struct DosTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
  friend constexpr bool operator==(const DosTime&, const DosTime&) = default;
};

// "YYYY-MM-DDTHH:MM:SS" (a real date, 1980..2099, 24-hour time), or nothing.
std::optional<CalendarTime> ParseClockSetting(std::string_view text);

// The Linux machine's local time now, to the hundredth.
CalendarTime LocalTimeNow();

// The day of the week of a date, 0 Sunday .. 6 Saturday.
int DayOfWeek(int year, int month, int day);

class DosClock {
 public:
  explicit DosClock(CalendarTime start) : start_(start) {}

  // The date and time when the virtual clock reads `ticks` (timer ticks since
  // power-on).
  DosDate DateAt(std::uint64_t ticks) const;
  DosTime TimeAt(std::uint64_t ticks) const;
  const CalendarTime& start() const { return start_; }

 private:
  CalendarTime At(std::uint64_t ticks) const;
  CalendarTime start_;
};

}  // namespace pc
