#pragma once
// Fixed-width number texts and code page 437 upper-casing. Texts are
// length-prefixed strings of at most 255 characters, held in std::string.
#include <cstdint>
#include <string>
#include <string_view>

namespace tov {

// Exactly n decimal digits (1..5) with leading zeros. The value must be below
// 10^n; a larger one gives a first character beyond "9", as the digit
// counting would.
std::string WordToDec(std::uint16_t value, int n);
// Exactly n decimal digits (1..8) with leading zeros; the same rule.
std::string LongToDec(std::uint32_t value, int n);
// Four hexadecimal digits, "0".."9" and "A".."F", most significant first.
std::string WordToHex(std::uint16_t value);
// The shortest decimal text, "-" in front of negative values.
std::string IntToStr(std::int32_t value);
// "a".."z" and the code page 437 letters with a capital form upper-cased.
std::string UpCaseString(std::string_view text);
// One character of the above.
char UpCaseChar(char c);
// "a".."z" upper-cased, every other character as it is (keys, switches).
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace tov
