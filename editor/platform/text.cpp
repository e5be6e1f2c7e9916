/*
 * Builds fixed-width decimal and hexadecimal digit texts and upper-cases characters. ASCII letters
 * are done by arithmetic, and the code page 437 accented letters through a table of lowercase and
 * capital byte pairs; UpCaseString runs UpCaseChar over a copy.
 */
#include "text.hpp"

#include <array>
#include <utility>

namespace tov {
namespace {

constexpr std::array<std::uint32_t, 8> kPowersOfTen = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Each digit counts how often its power of ten can be subtracted.
std::string CountedDigits(std::uint32_t value, int n) {
  std::string out;
  // Highest digit first. For example, value 305 with n 4: 1000 fits 0 times, 100 three times, 10
  // none and 1 five times, giving "0305".
  for (int k = n - 1; k >= 0; --k) {
    const std::uint32_t power = kPowersOfTen[static_cast<std::size_t>(k)];
    char digit = '0';
    while (value >= power) {
      value -= power;
      ++digit;
    }
    out.push_back(digit);
  }
  return out;
}

constexpr std::array<std::pair<unsigned char, unsigned char>, 8> kCp437Capitals = {{
    {0x81, 0x9A},  // u umlaut
    {0x82, 0x90},  // e acute
    {0x84, 0x8E},  // a umlaut
    {0x86, 0x8F},  // a ring
    {0x87, 0x80},  // c cedilla
    {0x91, 0x92},  // ae
    {0x94, 0x99},  // o umlaut
    {0xA4, 0xA5},  // n tilde
}};

}  // namespace

std::string WordToDec(std::uint16_t value, int n) { return CountedDigits(value, n); }

std::string LongToDec(std::uint32_t value, int n) { return CountedDigits(value, n); }

std::string WordToHex(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(4, '0');
  // Each pass takes one nibble, shifting by 12, 8, 4 and then 0, so 1A2Fh gives "1A2F".
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = kDigits[(value >> (12 - 4 * i)) & 0xF];
  return out;
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

char UpCaseChar(char c) {
  if (c >= 'a' && c <= 'z') return AsciiUpper(c);
  const auto u = static_cast<unsigned char>(c);
  // Bytes not in the table, the capitals themselves among them, come back unchanged.
  for (const auto& [from, to] : kCp437Capitals) {
    if (u == from) return static_cast<char>(to);
  }
  return c;
}

std::string UpCaseString(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpCaseChar(c);
  return out;
}

}  // namespace tov
