#pragma once
// The shell's text rules, free of screen and files: numbers, the defaults
// file, the description file, the date texts and the hexadecimal ProgID text.
// All texts are code page 437 bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/machine.hpp"

namespace vantov {

// Standard decimal conversion: leading blanks are skipped, an optional sign,
// then digits to the end. Text that is not wholly a number (a trailing blank,
// an empty text, a number beyond 32 bits) gives 0.
std::int32_t DecimalValue(std::string_view text);

// "a".."z" to "A".."Z"; nothing else changes.
std::string UpperCaseAscii(std::string_view text);

// The three settings kept in the defaults file.
struct ShellSettings {
  std::uint8_t port = 1;
  std::string sound_directory;  // empty: the start directory
  std::uint8_t volume = 255;
};

// Reads the lines of a defaults file over `settings`: "PORT=", "SOUNDS=" and
// "VOLUME=" at the start of a line (case-sensitive); each line is read to 79
// characters; a later line wins; numbers keep their low 8 bits.
void ApplyDefaultsLines(const std::vector<std::string>& lines, ShellSettings& settings);

// The whole defaults file as SETUP writes it: three lines ended by CR LF,
// each value exactly as entered.
std::string DefaultsFileText(std::string_view port_text, std::string_view directory_text,
                             std::string_view volume_text);

// Splits file content into lines at CR LF (or a lone LF), each cut to
// `max_length` characters.
std::vector<std::string> SplitLines(std::string_view content, std::size_t max_length);

// One line of the description file: the name in columns 1..12 and the text
// after the first ";" with one character skipped, cut to 34 characters.
struct DescriptionLine {
  std::string name;         // the first 12 characters of the line
  std::string description;  // empty when the line has no ";"
};
DescriptionLine ParseDescriptionLine(std::string_view line);

// The playback rate of a description line: the number between "/P" and the
// one character before the last ";" of the line; 0 without "/P", without a
// ";" after it, or when that text is not a number.
std::int32_t RateOfLine(std::string_view line);

// The rate of the first line whose columns 1..12, in upper case, equal the
// padded `name`; 0 when no line matches.
std::int32_t LookupRate(const std::vector<std::string>& lines, std::string_view padded_name);

// `text` blank-padded (or cut) to `width` characters.
std::string PadRight(std::string_view text, std::size_t width);
// `text` blank-padded to `width`, never cut.
std::string PadToAtLeast(std::string_view text, std::size_t width);

// Packed DOS date and time of a directory entry: date in the high 16 bits,
// time in the low 16 bits.
struct DosTimeStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint32_t Packed() const { return (std::uint32_t{date} << 16) | time; }
};

// MM/DD/YYYY HH:MM:SS, 19 characters.
std::string FileDateText(DosTimeStamp stamp);

// The long clock text: "Jan. 05, 1991 14:07:36.50 (Saturday)".
std::string DateTimeText(const DosDateTime& now);

// The revision line of the ProgID screen: "June 5, 1991 10:06:00 Revision"
// (no month name for a month outside 1..12).
std::string RevisionText(DosTimeStamp stamp);

// The low `digits` hexadecimal digits of `value`, upper case, leading zeros.
std::string HexText(std::uint32_t value, int digits);

// A number in decimal, as text.
std::string DecimalText(std::int64_t value);

}  // namespace vantov
