/*
 * Maps each Command to the handler that runs it and to the way undo keeps its changes. The
 * handlers sit in a constexpr table whose rows follow the Command enumeration, and a static_assert
 * checks that order at compile time, so HandlerFor is a bounds-checked index that falls back to
 * DoNothing. UndoKindOf is a separate switch that does not read the table. A new command therefore
 * needs a row at its enumeration position, and a case in the switch only if it should not get
 * Image.
 */
#include "command_table.hpp"

#include <array>

#include "editor/commands/commands.hpp"

namespace tov {
namespace {

// Serves Command::None and any index past the table: it changes nothing and does not beep.
void DoNothing(Editor&, int) {}

// The command field is read only by the compile-time check, which compares it with the row's
// index; the lookup reads only the handler.
struct CommandRow {
  Command command;
  CommandHandler handler;
};

// One row per command, in the order of the Command enumeration.
constexpr std::array kCommandTable = {
    CommandRow{Command::None, DoNothing},
    CommandRow{Command::ShowMenu, commands::ShowMenu},
    CommandRow{Command::ToggleMarking, commands::ToggleMarking},
    CommandRow{Command::Play, commands::Play},
    CommandRow{Command::Load, commands::Load},
    CommandRow{Command::Save, commands::Save},
    CommandRow{Command::Exit, commands::Exit},
    CommandRow{Command::ZoomIn, commands::ZoomIn},
    CommandRow{Command::ZoomOut, commands::ZoomOut},
    CommandRow{Command::ZoomAll, commands::ZoomAll},
    CommandRow{Command::ZoomHalf, commands::ZoomHalf},
    CommandRow{Command::Screen, commands::Screen},
    CommandRow{Command::Envelope, commands::Envelope},
    CommandRow{Command::EnvelopeBoth, commands::EnvelopeBoth},
    CommandRow{Command::Back, commands::Back},
    CommandRow{Command::Zero, commands::Zero},
    CommandRow{Command::Echo, commands::Echo},
    CommandRow{Command::Two2one, commands::Two2one},
    CommandRow{Command::One2two, commands::One2two},
    CommandRow{Command::Swap, commands::Swap},
    CommandRow{Command::AddSpace, commands::AddSpace},
    CommandRow{Command::Resample, commands::ResampleCommand},
    CommandRow{Command::Volume, commands::Volume},
    CommandRow{Command::MaxVolume, commands::MaxVolume},
    CommandRow{Command::Type, commands::Type},
    CommandRow{Command::Hertz, commands::Hertz},
    CommandRow{Command::EnvelopeFix, commands::EnvelopeFix},
    CommandRow{Command::Both, commands::Both},
    CommandRow{Command::Output, commands::Output},
    CommandRow{Command::Cut, commands::Cut},
    CommandRow{Command::Copy, commands::Copy},
    CommandRow{Command::Paste, commands::Paste},
    CommandRow{Command::Over, commands::Over},
    CommandRow{Command::Delete, commands::Delete},
    CommandRow{Command::Clear, commands::Clear},
    CommandRow{Command::Record, commands::Record},
    CommandRow{Command::LoopOnOff, commands::LoopOnOff},
    CommandRow{Command::MarkBegin, commands::MarkBegin},
    CommandRow{Command::MarkEnd, commands::MarkEnd},
    CommandRow{Command::SeekForward, commands::SeekForward},
    CommandRow{Command::SeekBackward, commands::SeekBackward},
    CommandRow{Command::MainMenu, commands::MainMenu},
    CommandRow{Command::OtherMark, commands::OtherMark},
    CommandRow{Command::SwitchWindow, commands::SwitchWindow},
    CommandRow{Command::MoveOrScroll, commands::MoveOrScroll},
    CommandRow{Command::Undo, commands::Undo},
    CommandRow{Command::Redo, commands::Redo},
};

// Each row sits at its command's position, so the lookup is an index.
constexpr bool TableInEnumOrder() {
  // For example, Play is listed at index 3, so the check holds only while Command::Play converts
  // to 3.
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) {
    if (static_cast<std::size_t>(kCommandTable[i].command) != i) return false;
  }
  // A table that stops short of Redo fails here. A command placed after Redo in the enumeration
  // needs this bound moved as well.
  return kCommandTable.size() == static_cast<std::size_t>(Command::Redo) + 1;
}
static_assert(TableInEnumOrder(), "one row per command, in the order of the Command enumeration");

}  // namespace

// Commands with no case, such as Load, Echo, One2two, Swap, Resample, Record and any added later,
// reach the default and get Image.
UndoKind UndoKindOf(Command command) {
  switch (command) {
    case Command::None: case Command::ShowMenu: case Command::ToggleMarking: case Command::Play:
    case Command::Save: case Command::Exit:
    case Command::ZoomIn: case Command::ZoomOut: case Command::ZoomAll: case Command::ZoomHalf:
    case Command::Screen: case Command::Envelope: case Command::EnvelopeBoth:
    case Command::Volume: case Command::MaxVolume: case Command::EnvelopeFix: case Command::Both:
    case Command::Output: case Command::MainMenu: case Command::OtherMark: case Command::SwitchWindow:
    case Command::MoveOrScroll: case Command::Undo: case Command::Redo:
      return UndoKind::None;
    case Command::Type: case Command::Hertz: case Command::Clear: case Command::LoopOnOff: case Command::MarkBegin:
    case Command::MarkEnd: case Command::SeekForward: case Command::SeekBackward:
      return UndoKind::Frame;
    case Command::Back: case Command::Zero: case Command::Two2one: case Command::AddSpace: case Command::Delete:
    case Command::Paste: case Command::Copy: case Command::Cut:
      return UndoKind::Edits;
    default:
      return UndoKind::Image;
  }
}

// Guards against a Command value that lies outside the enumeration, for example one cast from an
// int, by answering DoNothing instead of reading past the table.
CommandHandler HandlerFor(Command command) {
  const auto index = static_cast<std::size_t>(command);
  return index < kCommandTable.size() ? kCommandTable[index].handler : DoNothing;
}

}  // namespace tov
