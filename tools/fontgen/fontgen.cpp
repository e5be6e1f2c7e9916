// fontgen OUT.cpp FONT.psf.gz [MORE.psf.gz ...]
//
// Writes the 256 glyphs (8 bytes each, top row first, leftmost pixel in bit 7)
// of the 8x8 code page 437 character set as a C++ array. Each glyph is taken
// from PSF console fonts through their Unicode tables: from the first font
// that has a glyph of its own for the character. Reduced fonts show several
// characters with one glyph (double box lines drawn as single ones, the
// triangles as arrows); for those a later font is asked. The few characters
// no font carries are drawn here.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/cp437.hpp"

namespace {

using Glyph = std::array<std::uint8_t, 8>;

// Glyphs drawn by hand: the code page 437 characters that the console fonts
// of Debian do not carry (or carry only under another code point), and the
// Greek letters and symbols E0h..EEh, whose slots in the 8-pixel fonts hold
// glyphs of other characters (box pieces, relations).
struct DrawnGlyph {
  std::uint8_t code;
  Glyph rows;
};
constexpr std::array<DrawnGlyph, 20> kDrawnGlyphs = {{
    {0x00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // blank
    {0x10, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // pointer to the right
    {0x11, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // pointer to the left
    {0x9E, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
    {0xA9, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
    {0xE0, {0x00, 0x00, 0x76, 0xDC, 0xCC, 0xDC, 0x76, 0x00}},  // alpha
    {0xE2, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // capital gamma
    {0xE3, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {0xE4, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // capital sigma
    {0xE5, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {0xE7, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
    {0xE8, {0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC}},  // capital phi
    {0xE9, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // capital theta
    {0xEA, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // omega
    {0xEB, {0x3C, 0x60, 0x30, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
    {0xEC, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {0xED, {0x00, 0x06, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
    {0xEE, {0x3C, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x3C, 0x00}},  // epsilon
    {0xEF, {0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {0xF0, {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}},  // identical to
}};

std::optional<std::vector<std::uint8_t>> ReadGzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 4096> chunk{};
  int n = 0;
  while ((n = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  const bool ok = n == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return data;
}

// A PSF (version 1) font of 8-pixel-high glyphs with its Unicode table.
struct ConsoleFont {
  std::vector<Glyph> glyphs;
  std::map<char32_t, std::size_t> glyph_of;  // first glyph that shows each code point
};

std::optional<ConsoleFont> ParsePsf1(std::span<const std::uint8_t> data, std::string& error) {
  constexpr std::uint8_t kMode512 = 0x01;
  constexpr std::uint8_t kModeHasTable = 0x02 | 0x04;
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
    error = "not a PSF version 1 font";
    return std::nullopt;
  }
  const std::size_t count = (data[2] & kMode512) != 0 ? 512 : 256;
  const std::size_t height = data[3];
  if (height != 8) {
    error = "the font's glyphs are " + std::to_string(height) + " pixels high, not 8";
    return std::nullopt;
  }
  if ((data[2] & kModeHasTable) == 0) {
    error = "the font has no Unicode table";
    return std::nullopt;
  }
  if (data.size() < 4 + count * height) {
    error = "the font is cut short";
    return std::nullopt;
  }
  ConsoleFont font;
  for (std::size_t g = 0; g < count; ++g) {
    Glyph glyph{};
    for (std::size_t k = 0; k < 8; ++k) glyph[k] = data[4 + g * 8 + k];
    font.glyphs.push_back(glyph);
  }
  // The table lists, for each glyph in turn, its code points as 16-bit words;
  // FFFEh starts multi-character sequences (ignored), FFFFh ends the glyph.
  std::size_t glyph = 0;
  bool in_sequence = false;
  for (std::size_t pos = 4 + count * height; pos + 1 < data.size() && glyph < count; pos += 2) {
    const auto word = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
    if (word == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (word == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      font.glyph_of.emplace(word, glyph);
    }
  }
  return font;
}

std::optional<Glyph> DrawnGlyphFor(std::uint8_t code) {
  for (const DrawnGlyph& d : kDrawnGlyphs) {
    if (d.code == code) return d.rows;
  }
  return std::nullopt;
}

std::string ArraySource(const std::array<Glyph, 256>& glyphs) {
  std::string out =
      "// Generated by tools/fontgen from Linux console fonts; do not edit.\n"
      "#include \"pc/font8x8.hpp\"\n\n"
      "namespace pc {\n\n"
      "const std::array<std::uint8_t, kFont8x8Bytes> kFont8x8 = {\n";
  char line[96];
  for (std::size_t c = 0; c < glyphs.size(); ++c) {
    const Glyph& g = glyphs[c];
    std::snprintf(line, sizeof line, "    0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X,  // %02zXh\n",
                  g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], c);
    out += line;
  }
  out += "};\n\n}  // namespace pc\n";
  return out;
}

struct LoadedFont {
  std::string path;
  ConsoleFont font;
};

// The glyph index `font` uses for code page 437 `code`, and whether that
// glyph also stands for another character of the set.
struct Lookup {
  std::size_t glyph = 0;
  bool shared = false;
};
std::optional<Lookup> LookUp(const ConsoleFont& font, std::uint8_t code) {
  const auto found = font.glyph_of.find(pc::kCp437ToUnicode[code]);
  if (found == font.glyph_of.end()) return std::nullopt;
  Lookup result{found->second, false};
  for (std::size_t other = 0; other < pc::kCp437ToUnicode.size(); ++other) {
    if (other == code) continue;
    const auto o = font.glyph_of.find(pc::kCp437ToUnicode[other]);
    if (o != font.glyph_of.end() && o->second == result.glyph) result.shared = true;
  }
  return result;
}

std::optional<Glyph> GlyphFromFonts(const std::vector<LoadedFont>& fonts, std::uint8_t code) {
  std::optional<Glyph> fallback;
  for (const LoadedFont& f : fonts) {
    const auto lookup = LookUp(f.font, code);
    if (!lookup) continue;
    const Glyph& glyph = f.font.glyphs[lookup->glyph];
    if (!lookup->shared) return glyph;
    if (!fallback) fallback = glyph;
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fontgen OUT.cpp FONT.psf.gz [MORE.psf.gz ...]\n");
    return 2;
  }
  std::vector<LoadedFont> fonts;
  for (int i = 2; i < argc; ++i) {
    const auto data = ReadGzip(argv[i]);
    if (!data) {
      std::fprintf(stderr, "fontgen: cannot read %s\n", argv[i]);
      return 1;
    }
    std::string error;
    auto font = ParsePsf1(*data, error);
    if (!font) {
      std::fprintf(stderr, "fontgen: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    fonts.push_back({argv[i], std::move(*font)});
  }
  std::array<Glyph, 256> glyphs{};
  for (std::size_t c = 0; c < glyphs.size(); ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    auto glyph = DrawnGlyphFor(code);
    if (!glyph) glyph = GlyphFromFonts(fonts, code);
    if (!glyph) {
      std::fprintf(stderr, "fontgen: no font has a glyph for code %02zXh (U+%04X)\n", c,
                   static_cast<unsigned>(pc::kCp437ToUnicode[c]));
      return 1;
    }
    glyphs[c] = *glyph;
  }
  const char* out_path = argv[1];
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out << ArraySource(glyphs);
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", out_path);
    return 1;
  }
  return 0;
}
