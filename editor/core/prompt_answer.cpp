/*
 * Edits the question box's answer one key at a time, and works out where the box sits on screen.
 * Take sorts the keyboard unit's bytes: extended-key pairs, Enter, Esc, Backspace and printable
 * codes. It passes printable codes to TakeCharacter, which applies the yes/no, digits-only,
 * upper-case and length rules. Lengths are counted in shown cells, so an escaped file-name
 * character counts once against the maximum, and Backspace removes its seven bytes together.
 */
#include "prompt_answer.hpp"

#include "editor/platform/text.hpp"
#include "pc/dos_names.hpp"

namespace tov {
namespace {

constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kLastPrintable = 0xFE;

constexpr int kPromptRowUpper = 61;
constexpr int kPromptRowLower = 210;

// A file name may hold characters that code page 437 cannot spell, each as
// seven bytes: 1Ah and six hexadecimal digits (pc/dos_names.hpp). Such a
// character is one character of the answer: it shows as one placeholder and
// Backspace takes it away whole.
constexpr std::size_t kNameEscapeBytes = 7;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Bytes of the answer's last character: 7 for an escaped one, else 1.
std::size_t LastCharacterBytes(const std::string& text) {
  // A text shorter than seven bytes cannot end in an escape. Only 0-9 and upper-case A-F count as
  // digits here, so the escape byte must be followed by exactly six of them for the last character
  // to be taken as seven bytes.
  if (text.size() < kNameEscapeBytes) return 1;
  const std::size_t at = text.size() - kNameEscapeBytes;
  if (text[at] != pc::kNameCharEscape) return 1;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (!IsHexDigit(text[i])) return 1;
  }
  return kNameEscapeBytes;
}

}  // namespace

PromptGeometry PromptGeometryFor(ActiveWindow window, int prompt_length, int max_length) {
  PromptGeometry g;
  // Both uses the upper window's row. Example: a 10-character prompt with max length 12 gives left
  // column (80 - 12 - 10) / 2 = 29, answer column 39 (the answer itself starts at 40) and a width
  // of 24 columns.
  g.text_row = SlotOf(window) == 0 ? kPromptRowUpper : kPromptRowLower;
  g.left_column = (80 - max_length - prompt_length) / 2;
  g.answer_column = g.left_column + prompt_length;
  g.width_columns = prompt_length + max_length + 2;
  return g;
}

PromptAnswer::PromptAnswer(const PromptSettings& settings)
    : upper_case_(settings.upper_case),
      digits_only_(settings.digits_only),
      yes_no_(settings.yes_no),
      max_length_(settings.max_length),
      text_(settings.default_answer) {}

PromptAnswer::Change PromptAnswer::Take(std::uint8_t key) {
  // The byte after a 0 is a scan code, so it is dropped whatever its value, even one that equals
  // Enter or Esc.
  if (skip_scan_code_) {
    skip_scan_code_ = false;
    return Change::None;
  }
  switch (key) {
    case 0:
      skip_scan_code_ = true;
      return Change::None;
    case kEnter:
      return Change::Accepted;
    case kEsc:
      text_.clear();
      return Change::Cancelled;
    case kBackspace:
      if (yes_no_ || text_.empty()) return Change::None;
      text_.resize(text_.size() - LastCharacterBytes(text_));
      return Change::Removed;
    default:
      break;
  }
  // Control codes not handled above, and FFh, are ignored.
  if (key < kFirstPrintable || key > kLastPrintable) return Change::None;
  return TakeCharacter(static_cast<char>(key));
}

PromptAnswer::Change PromptAnswer::TakeCharacter(char c) {
  if (yes_no_) {
    const char answer = AsciiUpper(c);
    if (answer != 'Y' && answer != 'N') return Change::None;
    text_.assign(1, answer);
    return Change::Accepted;
  }
  // The limit is compared with shown cells, not with the bytes of text_.
  if (shown_length() >= max_length_) return Change::None;
  if (digits_only_ && (c < '0' || c > '9')) return Change::None;
  text_.push_back(upper_case_ ? AsciiUpper(c) : c);
  return Change::Appended;
}

std::string PromptAnswer::shown_text() const { return pc::ShownDosName(text_); }

std::size_t PromptAnswer::shown_length() const { return shown_text().size(); }

}  // namespace tov
