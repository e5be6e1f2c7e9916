/*
 * Runs LineInput as a key loop driving a Field. The Field holds the text in fixed cells with a
 * length and a 1-based position, anchored where the cursor stood when it was built. Printable keys
 * go to Type and control keys to clearing, restoring or Backspace; a 0 pulls the following scan
 * code into Extended. Enter or Esc ends the loop, and only the final text is then redrawn.
 */
#include "line_input.hpp"

#include <algorithm>
#include <array>

#include "shell/panels.hpp"

namespace vantov {
namespace {

constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kCtrlR = 0x12;
constexpr std::uint8_t kCtrlZ = 0x1A;

constexpr std::uint8_t kScanCtrlEnd = 0x75;
constexpr std::uint8_t kScanCtrlLeft = 0x73;
constexpr std::uint8_t kScanCtrlRight = 0x74;
constexpr std::uint8_t kScanHome = 0x47;
constexpr std::uint8_t kScanEnd = 0x4F;
constexpr std::uint8_t kScanLeft = 0x4B;
constexpr std::uint8_t kScanRight = 0x4D;
constexpr std::uint8_t kScanDel = 0x53;

constexpr int kCells = 255;

// The field's state; cells are 1-based as the field counts them.
class Field {
 public:
  Field(Console& console, std::string_view initial, int max_length, std::uint8_t fill)
      : console_(console), initial_(initial), max_length_(max_length), fill_(fill),
        x0_(console.column()), y0_(console.row()) {
    Restore();
    pos_ = length_ + 1;
  }

  void Restore() {
    cells_.fill(fill_);
    length_ = static_cast<int>(std::min<std::size_t>(initial_.size(), kCells));
    // An initial text longer than 255 characters is cut; the cells past it keep the fill
    // character.
    for (int i = 0; i < length_; ++i) cell(i + 1) = static_cast<std::uint8_t>(initial_[static_cast<std::size_t>(i)]);
  }
  void Clear() {
    cells_.fill(fill_);
    length_ = 0;
    pos_ = 1;
  }

  void Show() {
    console_.GoTo(x0_, y0_);
    SetCursorShape(console_.machine(), CursorShape::kHidden);
    for (int i = 1; i <= max_length_; ++i) console_.Put(x0_ + i - 1, y0_, cell(i), console_.attribute());
    ShapeFromInsertState();
  }
  void ShapeFromInsertState() {
    SetCursorShape(console_.machine(), console_.machine().InsertOn() ? CursorShape::kBlock : CursorShape::kNormal);
  }
  void PlaceCursor() { console_.GoTo(x0_ + pos_ - 1, y0_); }

  void Type(std::uint8_t key) {
    if (console_.machine().InsertOn()) {
      if (length_ >= max_length_) return;
      // Insert shifts the cells from pos onward one place right; because the length is below
      // max_length, the cell pushed off the end holds only fill.
      for (int i = max_length_; i > pos_; --i) cell(i) = cell(i - 1);
      cell(pos_) = key;
      ++pos_;
      ++length_;
      Show();
    } else {
      if (pos_ > max_length_) return;
      // Overwrite writes just this one cell to the screen instead of redrawing; typing past the
      // end grows the length.
      console_.Put(x0_ + pos_ - 1, y0_, key, console_.attribute());
      cell(pos_) = key;
      if (pos_ > length_) ++length_;
      ++pos_;
    }
  }

  void Backspace() {
    if (pos_ <= 1) return;
    // Shifts everything after the deleted cell left, reading one cell past max_length, which holds
    // fill, so the vacated last cell becomes fill.
    for (int i = pos_ - 1; i <= max_length_; ++i) cell(i) = cell(i + 1);
    cell(length_) = fill_;
    --length_;
    --pos_;
    Show();
  }

  void Extended(std::uint8_t scan) {
    switch (scan) {
      case kScanCtrlEnd:
        for (int i = pos_; i <= length_; ++i) cell(i) = fill_;
        length_ = pos_ - 1;
        Show();
        break;
      case kScanCtrlLeft:
        while (pos_ > 1 && cell(pos_ - 1) == ' ') --pos_;
        while (pos_ > 1 && cell(pos_ - 1) != ' ') --pos_;
        if (cell(pos_) == ' ') ++pos_;
        break;
      case kScanCtrlRight:
        if (pos_ < length_) {
          while (cell(pos_) != ' ' && pos_ < length_) ++pos_;
          ++pos_;
        }
        break;
      case kScanHome:
        pos_ = 1;
        break;
      case kScanEnd:
        pos_ = length_ + 1;
        break;
      case kScanLeft:
        if (pos_ > 1) --pos_;
        break;
      case kScanRight:
        if (pos_ <= length_) ++pos_;
        break;
      case kScanDel:
        if (pos_ != length_ + 1) {
          for (int i = pos_; i <= max_length_ - 1; ++i) cell(i) = cell(i + 1);
          cell(length_) = fill_;
          --length_;
          Show();
        }
        break;
      default:
        break;
    }
  }

  void RestoreInitial() {
    Restore();
    Show();
    pos_ = 1;
  }
  void ClearAndShow() {
    Clear();
    Show();
  }

  std::string Text() const {
    return std::string(cells_.begin(), cells_.begin() + length_);
  }
  // Shows only the result: blanks over the field, then the text.
  void Finish(const std::string& text) {
    console_.GoTo(x0_, y0_);
    console_.Write(std::string(static_cast<std::size_t>(max_length_), ' '));
    console_.GoTo(x0_, y0_);
    console_.Write(text);
  }
  int x0() const { return x0_; }
  int y0() const { return y0_; }

 private:
  // Cell 256 stands beyond the last one and stays the fill character, so
  // that shifting left reads a fill character at the end.
  std::uint8_t& cell(int i) { return cells_[static_cast<std::size_t>(std::clamp(i, 1, kCells + 1) - 1)]; }
  // The index is clamped to 1..256, so an out-of-range position reads or writes cell 1 or the end
  // cell.
  std::uint8_t cell(int i) const { return cells_[static_cast<std::size_t>(std::clamp(i, 1, kCells + 1) - 1)]; }

  Console& console_;
  std::string initial_;
  int max_length_;
  std::uint8_t fill_;
  int x0_, y0_;
  std::array<std::uint8_t, kCells + 1> cells_{};
  int length_ = 0;
  int pos_ = 1;
};

bool Accepted(std::uint8_t key, std::string_view accepted) {
  if (key == kEnter || key == kEsc || key == kBackspace || key == kCtrlR || key == kCtrlZ) return true;
  // Enter, Esc, Backspace, Ctrl+R and Ctrl+Z pass every filter; other keys must appear in a
  // non-empty filter.
  if (accepted.empty()) return key >= 0x20 && key <= 0x7F;
  return accepted.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace

LineInputResult LineInput(Console& console, std::string_view initial, int max_length, std::string_view accepted,
                          std::uint8_t fill) {
  max_length = std::clamp(max_length, 1, kCells);
  Field field(console, initial, max_length, fill);
  field.Show();
  bool first_key = true;
  std::uint8_t key = 0;
  do {
    field.PlaceCursor();
    key = console.ReadKey();
    // A zero is never dropped, so extended keys reach their scan codes whatever the filter holds.
    const bool dropped = key != 0 && !Accepted(key, accepted);
    // Only the very first key read can clear the initial text. A dropped first key also uses up
    // that chance, because first_key is cleared before the continue.
    if (!dropped && first_key && key >= 0x20 && key <= 0x7F) {
      field.ClearAndShow();
      console.GoTo(field.x0(), field.y0());
    }
    first_key = false;
    if (dropped) continue;
    field.ShapeFromInsertState();
    if (key >= 0x20 && key <= 0x7E) {
      field.Type(key);
    } else if (key == kCtrlZ) {
      field.ClearAndShow();
    } else if (key == kCtrlR) {
      field.RestoreInitial();
    } else if (key == kBackspace) {
      field.Backspace();
    } else if (key == 0) {
      if (console.KeyPressed()) {
        // The scan code replaces key, so a scan code of 0Dh or 1Bh also ends the loop.
        key = console.ReadKey();
        field.Extended(key);
      }
    }
  } while (key != kEnter && key != kEsc);
  LineInputResult result{field.Text(), key};
  // Finish blanks the field in the current attribute and writes the text, leaving the cursor just
  // after it.
  field.Finish(result.text);
  return result;
}

}  // namespace vantov
