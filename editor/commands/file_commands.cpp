// The File menu: Load, Save, Exit.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/commands/commands.hpp"
#include "editor/core/main_loop.hpp"
#include "editor/core/startup.hpp"
#include "editor/files/loader.hpp"
#include "editor/files/sample_writer.hpp"
#include "editor/platform/dos_file.hpp"
#include "pc/dos_names.hpp"

namespace tov::commands {
namespace {

constexpr std::uint8_t kFileNameLength = 60;
// A file must end at least this many bytes below MemoryTop to be loaded: more
// than the loader itself asks for, so a load from the editor never runs out
// of memory half-way.
constexpr std::uint32_t kLoadMarginBytes = 33;
constexpr std::uint8_t kRedrawAll = kRedrawUpperWave | kRedrawLowerWave | kRedrawUpperData | kRedrawLowerData;

std::uint32_t FileSizeOf(pc::Pc& pc, const std::string& path) {
  const std::uint16_t handle = DosOpen(pc, path, AccessMode::Read);
  const std::uint32_t size = DosFileSize(pc, handle);
  DosClose(pc, handle);
  return size;
}

// A message in the question box that waits for Esc, Enter, Y or N.
void ShowMessage(Editor& editor, const std::string& text) {
  editor.PromptLine(PromptSettings{.yes_no = true, .max_length = 0, .prompt = text, .default_answer = ""});
}

// Loads the file into the lower window; beeps (and changes nothing) when it
// is missing or would not fit.
void LoadIntoLowerWindow(Editor& editor, const std::string& answer) {
  SampleHeap& heap = editor.heap();
  const std::string path = WithDefaultDirectory(answer, editor.session().config.default_directory);
  if (!DosExists(editor.pc(), path)) {
    editor.Beep();
    return;
  }
  const SampleSlot old_lower = heap.slot(1);
  const std::uint64_t end = std::uint64_t{old_lower.DataStart()} + FileSizeOf(editor.pc(), path) + kLoadMarginBytes;
  if (end > heap.top()) {
    editor.Beep();
    return;
  }
  switch (LoadSampleFile(editor.pc(), path, old_lower.segment, heap.top(), heap.slot(1))) {
    case LoadResult::Loaded:
      break;
    case LoadResult::OutOfMemory:  // not reached behind the margin above; refused all the same
      heap.slot(1) = old_lower;
      editor.Beep();
      return;
    case LoadResult::UnknownFlags:
      // No sample byte was read: with the slot's fields put back, the old
      // lower sample stays, and the editor (with any unsaved work) goes on.
      heap.slot(1) = old_lower;
      ShowMessage(editor, "Can't load. Update your TOV!");
      return;
  }
  ResetWindowView(editor.state().view[1], heap.slot(1));
  heap.PlaceEmptyClipBuffer();
  editor.Refresh(InfoField::LowerName);
  for (InfoField field : {InfoField::MarkedBytes, InfoField::MarkedTime, InfoField::FreeMemory,
                          InfoField::BufferBytes, InfoField::BufferTime, InfoField::Zoom}) {
    editor.Refresh(field);
  }
}

bool HasPlaceholder(std::string_view name) {
  return name.find(static_cast<char>(pc::kNameCharPlaceholder)) != std::string_view::npos;
}

// What Save offers: the slot's name without its trailing blanks. A name that
// shows characters code page 437 cannot spell as placeholders would not find
// the file again, so then the name the file was loaded from is offered.
std::string SaveDefaultAnswer(const SampleSlot& slot) {
  std::string name = slot.name;
  name.erase(name.find_last_not_of(' ') + 1);
  if (HasPlaceholder(name) && !slot.file_name.empty()) return slot.file_name;
  return name;
}

// True when the user agrees to replace the existing file.
bool OverwriteConfirmed(Editor& editor) {
  return editor.PromptLine(PromptSettings{.yes_no = true,
                                          .max_length = 1,
                                          .prompt = "File exists. Overwrite? ",
                                          .default_answer = "N"}) == "Y";
}

void SaveSlot(Editor& editor, int w) {
  const SampleSlot& slot = editor.heap().slot(w);
  const std::string answer = editor.PromptLine(
      PromptSettings{.max_length = kFileNameLength, .prompt = "Save: ", .default_answer = SaveDefaultAnswer(slot)});
  if (answer.empty()) return;
  const std::string name = SaveFileName(answer, editor.session().config.default_directory);
  if (SaveTargetExists(name) && !OverwriteConfirmed(editor)) return;
  const SaveResult result = SaveSlotFile(editor.pc(), name, slot);
  if (!result.ok) ShowMessage(editor, result.message);
}

}  // namespace

// Asks for a file and loads it into the lower window, whatever the active
// window. After a load the lower window shows the whole new sample and the
// paste buffer is empty (its bytes lay where the new sample may now lie).
// A name without "\", "/" or ":" is looked for in the default directory.
// A QMV file with flag bits this version does not know is refused with a
// message and the editor goes on with both samples as they were (start-up
// ends the program for such a file; inside the editor that would throw away
// unsaved work).
void Load(Editor& editor, int) {
  const std::string answer = editor.PromptLine(
      PromptSettings{.upper_case = true, .max_length = kFileNameLength, .prompt = "Load: ", .default_answer = ""});
  if (!answer.empty()) LoadIntoLowerWindow(editor, answer);
  editor.RequestRedraw(kRedrawAll);
}

// Writes the active window's sample to a file (refused with Both). The name
// keeps its letters as typed, since Linux names have case; a name without
// "\", "/" or ":" goes to the default directory. An existing file is only
// replaced after a Y to the overwrite question. The layout follows the
// name: ".WAV" writes WAV, any other name QMV (sample_writer.hpp). A failed
// write says why in a message box and leaves the old file as it was. The
// slot never changes.
void Save(Editor& editor, int) {
  if (editor.state().active_window == ActiveWindow::Both) {
    editor.Beep();
    return;
  }
  SaveSlot(editor, SlotOf(editor.state().active_window));
  editor.RequestRedraw(editor.ActiveRedraw());
}

void Exit(Editor& editor, int) { editor.RequestExit(); }

}  // namespace tov::commands
