/*
 * Builds the text dump of the screen cells and writes it to a file. TextDump walks the cells row
 * by row twice, first turning each character into UTF-8 and then each attribute byte into two hex
 * digits, and WriteTextDump renders the whole string before opening the file.
 */
#include "text_dump.hpp"

#include <cstdio>
#include <memory>

#include "pc/cp437.hpp"

namespace host {

std::string TextDump(const pc::TextScreen::Cells& cells) {
  constexpr int kColumns = pc::TextScreen::kColumns;
  constexpr int kRows = pc::TextScreen::kRows;
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      out += pc::Cp437GlyphToUtf8(cells[static_cast<std::size_t>(row * kColumns + column)].character);
    }
    out += '\n';
  }
  out += '\n';
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t a = cells[static_cast<std::size_t>(row * kColumns + column)].attribute;
      // The high nibble comes first, then the low one: attribute 0x1E gives "1E", so each row of
      // 80 cells gives 160 digits.
      out += kHex[a >> 4];
      out += kHex[a & 0x0F];
    }
    out += '\n';
  }
  return out;
}

bool WriteTextDump(const std::string& path, const pc::TextScreen::Cells& cells, std::string& error) {
  const std::string text = TextDump(cells);
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // The stream is released and closed here so that fclose's result counts, since buffered data may
  // fail to reach the disk only at close.
  if (file) written = std::fclose(file.release()) == 0 && written;
  if (!written) error = "cannot write the text screen to " + path;
  return written;
}

}  // namespace host
