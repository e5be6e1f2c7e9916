#include "dos_names.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "cp437.hpp"

namespace pc {
namespace {

constexpr std::size_t kEscapeDigits = 6;
constexpr std::size_t kEscapeBytes = 1 + kEscapeDigits;
// Bytes that are no UTF-8 travel as the lone surrogates DC80h..DCFFh, which
// valid UTF-8 never holds.
constexpr char32_t kRawByteBase = 0xDC00;

void AppendEscape(std::string& out, char32_t cp) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back(kNameCharEscape);
  for (int shift = 4 * static_cast<int>(kEscapeDigits - 1); shift >= 0; shift -= 4) {
    out.push_back(kHex[(cp >> shift) & 0xF]);
  }
}

// The code point of an escape at `at`, if one is there.
std::optional<char32_t> EscapeAt(std::string_view name, std::size_t at) {
  if (name[at] != kNameCharEscape || at + kEscapeBytes > name.size()) return std::nullopt;
  char32_t cp = 0;
  for (std::size_t i = 1; i <= kEscapeDigits; ++i) {
    const char c = name[at + i];
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    cp = (cp << 4) | static_cast<char32_t>(digit);
  }
  return cp;
}

// The UTF-8 sequence at `at`: its code point and length, or nothing when
// the bytes there are no valid UTF-8.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return std::pair<char32_t, std::size_t>{b, 1};
  std::size_t extra = 0;
  char32_t cp = 0;
  char32_t lowest = 0;
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; lowest = 0x80; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; lowest = 0x800; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; lowest = 0x10000; }
  else return std::nullopt;
  if (at + extra >= text.size()) return std::nullopt;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[at + k]);
    if ((c & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{cp, extra + 1};
}

}  // namespace

std::string DosNameFromUtf8(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto sequence = Utf8At(utf8, i);
    if (!sequence) {
      AppendEscape(out, kRawByteBase + static_cast<unsigned char>(utf8[i]));
      ++i;
      continue;
    }
    const auto [cp, length] = *sequence;
    i += length;
    const std::optional<std::uint8_t> code = cp < 0x20 || cp == 0x7F ? std::nullopt : UnicodeToCp437(cp);
    if (code && *code >= 0x20 && *code != 0x7F) {
      out.push_back(static_cast<char>(*code));
    } else {
      AppendEscape(out, cp);
    }
  }
  return out;
}

std::string Utf8FromDosName(std::string_view dos_name) {
  std::string out;
  std::size_t i = 0;
  while (i < dos_name.size()) {
    if (const auto cp = EscapeAt(dos_name, i)) {
      if (*cp >= kRawByteBase + 0x80 && *cp <= kRawByteBase + 0xFF) out.push_back(static_cast<char>(*cp - kRawByteBase));
      else AppendUtf8(out, *cp);
      i += kEscapeBytes;
      continue;
    }
    const auto b = static_cast<std::uint8_t>(dos_name[i]);
    out += Cp437ToUtf8(std::span<const std::uint8_t>(&b, 1));
    ++i;
  }
  return out;
}

std::string ShownDosName(std::string_view dos_name) {
  std::string out;
  std::size_t i = 0;
  while (i < dos_name.size()) {
    if (EscapeAt(dos_name, i)) {
      out.push_back(static_cast<char>(kNameCharPlaceholder));
      i += kEscapeBytes;
    } else {
      out.push_back(dos_name[i++]);
    }
  }
  return out;
}

namespace {

// Letters are matched without regard to case: "A".."Z" and the capitals that
// the editor's upper-casing makes of code page 437 letters (Ü É Ä Å Ç Æ Ö Ñ,
// each 20h below its small letter in Unicode).
char32_t FoldedCase(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
  switch (cp) {
    case U'\u00DC': case U'\u00C9': case U'\u00C4': case U'\u00C5':
    case U'\u00C7': case U'\u00C6': case U'\u00D6': case U'\u00D1': return cp + 0x20;
    default: return cp;
  }
}

// The characters of a UTF-8 name, case folded; a byte that is no UTF-8
// stands for itself (above the Unicode range, so it matches only itself).
std::u32string FoldedName(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    if (const auto sequence = Utf8At(utf8, i)) {
      out.push_back(FoldedCase(sequence->first));
      i += sequence->second;
    } else {
      out.push_back(0x110000 + static_cast<unsigned char>(utf8[i++]));
    }
  }
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

// The entry of `dir` spelled like `part`: the exact spelling if it exists,
// else the first case-insensitive match in name order, else `part` itself.
std::string MatchPart(const std::filesystem::path& dir, const std::string& part) {
  std::error_code ec;
  if (part == "." || part == ".." || std::filesystem::exists(dir / part, ec)) return part;
  std::vector<std::string> matches;
  for (std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (SameIgnoringCase(name, part)) matches.push_back(std::move(name));
  }
  if (matches.empty()) return part;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::filesystem::path ResolveDosName(std::string_view dos_name) {
  std::string name = Utf8FromDosName(dos_name);
  std::replace(name.begin(), name.end(), '\\', '/');

  std::filesystem::path base;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    name.erase(0, 2);
    const std::string var = std::string("TOV_DRIVE_") + drive;
    if (const char* mapped = std::getenv(var.c_str()); mapped != nullptr && *mapped != '\0') {
      base = mapped;
      while (!name.empty() && name.front() == '/') name.erase(0, 1);
    }
  }
  if (base.empty() && !name.empty() && name.front() == '/') base = "/";

  std::filesystem::path result = base;
  std::size_t pos = 0;
  while (pos <= name.size()) {
    std::size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    std::string part = name.substr(pos, next - pos);
    if (!part.empty()) result /= MatchPart(result, part);
    pos = next + 1;
  }
  return result;
}

bool DosFileExists(std::string_view dos_name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ResolveDosName(dos_name), ec);
}

}  // namespace pc
