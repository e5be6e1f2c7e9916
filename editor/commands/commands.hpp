#pragma once
// The command handlers, one file per menu. Each is a CommandHandler
// (command_table.hpp). Handlers whose name ends in NotBuilt belong to
// commands that are not built yet: their keys do nothing (or only refuse
// where the command must), and each is replaced by the real handler when the
// command is built.
namespace tov {

class Editor;

namespace commands {

// Keys of every menu and the Main menu (main_commands.cpp).
void ShowMenu(Editor& editor, int menu);
void MainMenu(Editor& editor, int argument);
void ToggleMarking(Editor& editor, int argument);
void OtherMark(Editor& editor, int argument);
void SwitchWindow(Editor& editor, int argument);
void MoveOrScroll(Editor& editor, int columns);

// Ctrl-Z and Ctrl-Y in every menu (undo_commands.cpp).
void Undo(Editor& editor, int argument);
void Redo(Editor& editor, int argument);

// Play menu and the digit keys (play_commands.cpp).
void Play(Editor& editor, int mode);

// File menu (file_commands.cpp).
void Load(Editor& editor, int argument);
void Save(Editor& editor, int argument);
void Exit(Editor& editor, int argument);

// Zoom menu (zoom_commands.cpp).
void ZoomIn(Editor& editor, int argument);
void ZoomOut(Editor& editor, int argument);
void ZoomAll(Editor& editor, int argument);
void ZoomHalf(Editor& editor, int argument);
void Screen(Editor& editor, int argument);
void Envelope(Editor& editor, int argument);
void EnvelopeBoth(Editor& editor, int argument);

// Mix menu (mix_commands.cpp).
void Back(Editor& editor, int argument);
void Zero(Editor& editor, int argument);
void Echo(Editor& editor, int argument);
void Two2one(Editor& editor, int argument);
void One2two(Editor& editor, int argument);
void Swap(Editor& editor, int argument);
void AddSpace(Editor& editor, int argument);
void ResampleCommand(Editor& editor, int argument);

// Setup menu (setup_commands.cpp).
void Volume(Editor& editor, int argument);
void MaxVolume(Editor& editor, int argument);
void Type(Editor& editor, int argument);
void Hertz(Editor& editor, int argument);
void EnvelopeFix(Editor& editor, int argument);
void Both(Editor& editor, int argument);
void Output(Editor& editor, int argument);

// Buffer menu (buffer_commands.cpp).
void Cut(Editor& editor, int argument);
void Copy(Editor& editor, int argument);
void Paste(Editor& editor, int argument);
void Over(Editor& editor, int argument);
void Delete(Editor& editor, int argument);
void Clear(Editor& editor, int argument);

// Digitize menu (digitize_commands.cpp).
void Record(Editor& editor, int argument);

// Loop menu (loop_commands.cpp).
void LoopOnOff(Editor& editor, int argument);
void MarkBegin(Editor& editor, int argument);
void MarkEnd(Editor& editor, int argument);
void SeekForward(Editor& editor, int argument);
void SeekBackward(Editor& editor, int argument);

}  // namespace commands
}  // namespace tov
