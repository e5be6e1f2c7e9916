/*
 * Converts text between code page 437 bytes and UTF-8 through the table kCp437ToUnicode, with '?'
 * for anything that cannot be decoded or has no code page byte. Control codes below 0x20 and 0x7F
 * pass through unchanged in both directions, except in Cp437GlyphToUtf8, which shows every byte as
 * its glyph.
 */
#include "cp437.hpp"

namespace pc {

// Encodes the code point as one to four UTF-8 bytes, chosen by its range. For example, U+00E9
// falls below 0x800 and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::span<const std::uint8_t> text) {
  std::string out;
  out.reserve(text.size());
  for (std::uint8_t b : text) {
    // Control bytes stay raw, so line breaks and tabs keep working in the UTF-8 text.
    if (b < 0x20 || b == 0x7F) {
      out.push_back(static_cast<char>(b));
    } else {
      AppendUtf8(out, kCp437ToUnicode[b]);
    }
  }
  return out;
}

std::string Cp437GlyphToUtf8(std::uint8_t code) {
  std::string out;
  // Unlike Cp437ToUtf8, this maps control bytes to their glyphs, and byte 0 shows as a space.
  AppendUtf8(out, code == 0 ? U' ' : kCp437ToUnicode[code]);
  return out;
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  // Printable ASCII is handled above. The first matching byte wins, and byte 0 is never returned.
  for (unsigned b = 1; b < 256; ++b) {
    if (kCp437ToUnicode[b] == cp) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      out.push_back('?');
      ++i;
      continue;
    }
    // If the sequence would run past the end, one '?' is written and decoding stops.
    if (i + extra >= utf8.size()) {  // cut-off sequence
      out.push_back('?');
      break;
    }
    for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    // Decoded control code points are written as raw bytes, matching Cp437ToUtf8.
    if (cp < 0x20 || cp == 0x7F) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const auto code = UnicodeToCp437(cp);
    out.push_back(code ? static_cast<char>(*code) : '?');
  }
  return out;
}

}  // namespace pc
