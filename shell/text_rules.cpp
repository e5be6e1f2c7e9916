/*
 * Implements the shell's text rules without screen or file access: strict decimal parsing, reading
 * and writing the defaults file, splitting description-file lines and taking their names,
 * descriptions and /P rates, padding, and turning packed DOS stamps and clock readings into
 * display text. The description helpers work on the output of SplitLines and use DecimalValue for
 * numbers. The date texts share the private stamp-field extractors and the two-digit formatter
 * below.
 */
#include "text_rules.hpp"

#include <array>
#include <limits>

namespace vantov {

std::int32_t DecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Reached when nothing, or only a sign, follows the blanks, so "", "   " and "-" all give 0.
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Any non-digit, a trailing blank included, makes the whole text 0 rather than a partial
    // value.
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // The 64-bit accumulator is checked after every digit, so it cannot overflow; the bound is the
    // positive maximum even after a minus sign, so "-2147483648" gives 0.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void ApplyDefaultsLines(const std::vector<std::string>& lines, ShellSettings& settings) {
  constexpr std::size_t kMaxLineLength = 79;
  for (const std::string& whole : lines) {
    // Lines are cut before they are matched, so a SOUNDS= value keeps at most its first 72
    // characters.
    const std::string_view line = std::string_view(whole).substr(0, kMaxLineLength);
    if (line.starts_with("PORT=")) {
      // Only the low 8 bits are kept: PORT=257 becomes 1, PORT=-1 becomes 255, and a non-number
      // gives 0.
      settings.port = static_cast<std::uint8_t>(DecimalValue(line.substr(5)) & 0xFF);
    } else if (line.starts_with("SOUNDS=")) {
      settings.sound_directory = std::string(line.substr(7));
    } else if (line.starts_with("VOLUME=")) {
      settings.volume = static_cast<std::uint8_t>(DecimalValue(line.substr(7)) & 0xFF);
    }
  }
}

std::string DefaultsFileText(std::string_view port_text, std::string_view directory_text,
                             std::string_view volume_text) {
  std::string text;
  // Each value goes out exactly as given, with no number check.
  text.append("PORT=").append(port_text).append("\r\n");
  text.append("SOUNDS=").append(directory_text).append("\r\n");
  text.append("VOLUME=").append(volume_text).append("\r\n");
  return text;
}

std::vector<std::string> SplitLines(std::string_view content, std::size_t max_length) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // A final line without a newline is still kept; content ending in "\n" adds no empty last
    // line, because start then equals the size, and empty content gives no lines.
    const bool last = end == std::string_view::npos;
    if (last) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // Only one CR right before the LF is removed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, max_length));
    start = end + 1;
  }
  return lines;
}

DescriptionLine ParseDescriptionLine(std::string_view line) {
  DescriptionLine parsed;
  // substr clamps, so a line shorter than 12 characters gives a shorter name.
  parsed.name = std::string(line.substr(0, 12));
  const std::size_t semicolon = line.find(';');
  if (semicolon != std::string_view::npos) {
    // The line from its 3rd character once it begins with ";".
    const std::string_view rest = line.substr(semicolon);
    // rest begins at the ";", so substr(2) skips it and one more character: "A.SND       ; Drum"
    // gives "Drum", and a line with nothing after that extra character leaves the description
    // empty.
    if (rest.size() > 2) parsed.description = std::string(rest.substr(2, 34));
  }
  return parsed;
}

std::int32_t RateOfLine(std::string_view line) {
  const std::size_t rate_start = line.find("/P");
  if (rate_start == std::string_view::npos) return 0;
  std::string_view field = line.substr(rate_start);
  // Searching within the field finds the line's last ";" at or after "/P".
  const std::size_t last_semicolon = field.rfind(';');
  if (last_semicolon == std::string_view::npos) return 0;
  field = field.substr(0, last_semicolon + 1);
  // Drop the ";" and the one separator before it, then the "/P".
  field.remove_suffix(std::min<std::size_t>(2, field.size()));
  field.remove_prefix(std::min<std::size_t>(2, field.size()));
  // For "/P8000 ;" the field shrinks to "8000" and gives 8000; without the separator, "/P8000;"
  // leaves "800".
  return DecimalValue(field);
}

std::int32_t LookupRate(const std::vector<std::string>& lines, std::string_view padded_name) {
  for (const std::string& line : lines) {
    // Only the line's name columns are upper-cased, so padded_name must already be upper case and
    // 12 wide to match; the first match wins even when its rate is 0.
    if (UpperCaseAscii(std::string_view(line).substr(0, 12)) == padded_name) return RateOfLine(line);
  }
  return 0;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

std::string PadToAtLeast(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.resize(width, ' ');
  return padded;
}

namespace {

std::string TwoDigits(int value) {
  std::string text;
  // Only the last two decimal digits are shown: 5 gives "05" and 123 gives "23".
  text.push_back(static_cast<char>('0' + (value / 10) % 10));
  text.push_back(static_cast<char>('0' + value % 10));
  return text;
}

constexpr std::array<const char*, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kWeekdaySuffixes = {" (Sunday)",   " (Monday)", " (Tuesday)", " (Wednesday)",
                                                         " (Thursday)", " (Friday)", " (Saturday)"};

// The date word holds the year since 1980 in bits 9-15, the month in bits 5-8 and the day in bits
// 0-4, so 0x16C5 is June 5, 1991; the time word holds the hour in bits 11-15, minutes in bits 5-10
// and halved seconds in bits 0-4, so 0x50C0 is 10:06:00.
int StampYear(DosTimeStamp s) { return 1980 + (s.date >> 9); }
int StampMonth(DosTimeStamp s) { return (s.date >> 5) & 0x0F; }
int StampDay(DosTimeStamp s) { return s.date & 0x1F; }
int StampHour(DosTimeStamp s) { return s.time >> 11; }
int StampMinute(DosTimeStamp s) { return (s.time >> 5) & 0x3F; }
// The stored field counts two-second steps, so a stored 17 gives 34 seconds.
int StampSecond(DosTimeStamp s) { return (s.time & 0x1F) * 2; }

std::string ClockText(int hour, int minute, int second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

}  // namespace

std::string DecimalText(std::int64_t value) { return std::to_string(value); }

std::string FileDateText(DosTimeStamp stamp) {
  // Month and day always take two digits but the year is printed whole: date 0x16C5 with time
  // 0x50C0 gives "06/05/1991 10:06:00".
  return TwoDigits(StampMonth(stamp)) + "/" + TwoDigits(StampDay(stamp)) + "/" + DecimalText(StampYear(stamp)) +
         " " + ClockText(StampHour(stamp), StampMinute(stamp), StampSecond(stamp));
}

std::string DateTimeText(const DosDateTime& now) {
  std::string text;
  // A month outside 1..12 adds no abbreviation, so the text then starts with ". "; in the same
  // way, a weekday outside 0..6 adds no suffix.
  if (now.month >= 1 && now.month <= 12) text += kMonthAbbreviations[static_cast<std::size_t>(now.month - 1)];
  text += ". " + TwoDigits(now.day) + ", " + DecimalText(now.year) + " " +
          ClockText(now.hour, now.minute, now.second) + "." + TwoDigits(now.hundredths);
  if (now.day_of_week >= 0 && now.day_of_week <= 6) {
    text += kWeekdaySuffixes[static_cast<std::size_t>(now.day_of_week)];
  }
  return text;
}

std::string RevisionText(DosTimeStamp stamp) {
  std::string text;
  const int month = StampMonth(stamp);
  // Day and year go through DecimalText rather than TwoDigits, so day 5 shows as "5", where
  // FileDateText shows "05".
  if (month >= 1 && month <= 12) text += kMonthNames[static_cast<std::size_t>(month - 1)];
  // Appended piece by piece: g++ 12 at -O3 reports a false -Wrestrict for a
  // literal put in front of a temporary string.
  text.append(" ").append(DecimalText(StampDay(stamp))).append(", ").append(DecimalText(StampYear(stamp)));
  text.append(" ").append(ClockText(StampHour(stamp), StampMinute(stamp), StampSecond(stamp))).append(" Revision");
  return text;
}

std::string HexText(std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < digits; ++i) {
    // Digits are produced from the low end and each is put in front: 0x1F with 4 digits gives
    // "001F", and digits above `digits` are dropped.
    text.insert(text.begin(), kDigits[value & 0x0F]);
    value >>= 4;
  }
  return text;
}

}  // namespace vantov
