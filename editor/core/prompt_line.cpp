/*
 * Draws the question box over the active window and runs its key loop until the answer is accepted
 * or cancelled. DrawFrame paints the framed box, the prompt and the default answer once. Each key
 * is then read between drawing and erasing an underline cursor, and PromptAnswer decides what the
 * key changed. Only the one cell that changed is drawn or cleared afterwards.
 */
#include "prompt_line.hpp"

#include "editor/platform/ega.hpp"
#include "editor/platform/keyboard.hpp"
#include "pc/dos_names.hpp"

namespace tov {
namespace {

constexpr int kCharWidth = 8;
constexpr int kBoxRowsAbove = 7;      // the top edge is 7 rows above the text row
constexpr int kBoxInnerRows = 20;     // rows y-6 .. y+13
constexpr int kBoxRowsBelow = 14;     // the bottom edge is 14 rows below
constexpr int kCursorRowOffset = 7;   // the cursor underlines the next cell
constexpr int kCursorLength = 6;
constexpr int kCellInnerRows = 8;  // with its two edge rows the fill covers rows y .. y+9: glyph and shadow

void DrawFrame(EgaScreen& screen, const ConfigRecord& config, const PromptGeometry& g, const PromptSettings& s) {
  const int y = g.text_row;
  const int x = g.left_column;
  screen.DrawBox(y - kBoxRowsAbove, x, g.width_columns, kBoxInnerRows, config.colour(Colour::WindowBorder),
                 config.colour(Colour::WindowBackground));
  screen.SetColour(config.colour(Colour::WindowBorder));
  // The left and right edges are drawn again in the border colour, from the top edge at y-7 down
  // to y+14.
  screen.DrawLine(kCharWidth * x, y - kBoxRowsAbove, kCharWidth * x, y + kBoxRowsBelow);
  const int right = kCharWidth * (x + g.width_columns);
  screen.DrawLine(right, y - kBoxRowsAbove, right, y + kBoxRowsBelow);
  screen.DrawText(s.prompt, y, x + 1, config.colour(Colour::WindowPrompt));
  screen.DrawText(pc::ShownDosName(s.default_answer), y, g.answer_column + 1, config.colour(Colour::WindowText));
}

void DrawCursor(EgaScreen& screen, const PromptGeometry& g, std::size_t answer_length, std::uint8_t colour) {
  // Example: answer column 39 with 3 shown characters puts the cursor under cell 43, pixels 344 to
  // 350 on row y+7.
  const int x = kCharWidth * (g.answer_column + 1 + static_cast<int>(answer_length));
  screen.SetColour(colour);
  screen.DrawLine(x, g.text_row + kCursorRowOffset, x + kCursorLength, g.text_row + kCursorRowOffset);
}

}  // namespace

std::string PromptLine(EgaScreen& screen, KeyboardUnit& keyboard, const ConfigRecord& config, ActiveWindow window,
                       const PromptSettings& settings) {
  const PromptGeometry g = PromptGeometryFor(window, static_cast<int>(settings.prompt.size()), settings.max_length);
  DrawFrame(screen, config, g, settings);
  PromptAnswer answer(settings);
  for (;;) {
    // Columns count shown characters: an escaped name character is one cell.
    const std::size_t length_before = answer.shown_length();
    if (!settings.yes_no) DrawCursor(screen, g, length_before, config.colour(Colour::WindowText));
    const std::uint8_t key = keyboard.GetKey();
    // The cursor is erased at the length it was drawn with, before Take runs, because Take may
    // change the length and the old underline would otherwise stay on screen.
    if (!settings.yes_no) DrawCursor(screen, g, length_before, config.colour(Colour::WindowBackground));
    switch (answer.Take(key)) {
      case PromptAnswer::Change::Appended:
        // The new character is cell length_before, at column answer_column + 1 + length_before,
        // which equals answer_column plus the new shown length.
        screen.DrawText(answer.shown_text().substr(length_before), g.text_row,
                        g.answer_column + static_cast<int>(answer.shown_length()), config.colour(Colour::WindowText));
        break;
      case PromptAnswer::Change::Removed: {
        const std::uint8_t background = config.colour(Colour::WindowBackground);
        // Clears the removed character's cell: index length_before - 1, at column answer_column +
        // length_before.
        screen.DrawBox(g.text_row, g.answer_column + static_cast<int>(length_before), 1, kCellInnerRows,
                       background, background);
        break;
      }
      case PromptAnswer::Change::Accepted:
        return answer.text();
      case PromptAnswer::Change::Cancelled:
        return {};
      case PromptAnswer::Change::None:
        break;
    }
  }
}

}  // namespace tov
