/*
 * Runs the sound-sample menu shell. RunVantov locates the editor and the optional description and
 * defaults files; Shell then draws the main screen, lists the sound directory and loops Redraw
 * then HandleKey until Esc. sel_ is the 1-based command selected in the bottom row and current_
 * the highlighted list entry; both persist across commands. Each command runs between a saved and
 * a restored copy of the work screen, with a processing panel shown meanwhile, and playing and
 * editing launch the editor as a child program. Exit puts back the DOS screen, cursor and
 * directory recorded at the start.
 */
#include "shell.hpp"

#include <unistd.h>

#include <algorithm>

#include "pc/dos_names.hpp"
#include "shell/dos_files.hpp"
#include "shell/line_input.hpp"
#include "shell/panels.hpp"
#include "shell/program_id.hpp"

namespace vantov {
namespace {

// Enter, Esc and Backspace are compared with the first key byte; the kScan values are compared
// with the second byte read after a zero.
constexpr std::uint8_t kKeyEnter = 0x0D;
constexpr std::uint8_t kKeyEsc = 0x1B;
constexpr std::uint8_t kKeyBackspace = 0x08;
constexpr std::uint8_t kScanHome = 0x47;
constexpr std::uint8_t kScanUp = 0x48;
constexpr std::uint8_t kScanPgUp = 0x49;
constexpr std::uint8_t kScanLeft = 0x4B;
constexpr std::uint8_t kScanRight = 0x4D;
constexpr std::uint8_t kScanEnd = 0x4F;
constexpr std::uint8_t kScanDown = 0x50;
constexpr std::uint8_t kScanPgDn = 0x51;

// kListRows is the list's visible height, and kPageSteps is how far PgUp and PgDn move.
constexpr std::uint8_t kFieldFill = 0xF9;
constexpr int kListRows = 15;
constexpr int kPageSteps = 15;
constexpr std::string_view kMainMenuHeader = "MAIN MENU      ";

bool IsExecutableFile(const std::string& path) {
  // Existence is checked through the shell's file helper, and execute permission on the host name
  // that the DOS-style path resolves to.
  return FileExists(path) && ::access(pc::ResolveDosName(path).c_str(), X_OK) == 0;
}

std::string DirectoryOf(const std::string& path) {
  // Examples: "bin/tov" gives "bin", "/tov" gives "/", and "tov" gives ".".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFullPath(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/' || path.front() == '\\') return true;
  // A drive form such as "C:SOUNDS" counts as full because its second character is a colon.
  return path.size() >= 2 && path[1] == ':';
}

}  // namespace

std::optional<std::string> FindEditor(const ShellEnvironment& environment) {
  // The search runs in order: the current directory, then beside the shell's own program, then
  // each PATH entry. The first executable match wins and is returned as a full path.
  constexpr std::string_view kEditorName = "tov";
  if (IsExecutableFile(std::string(kEditorName))) return FullPath(kEditorName);
  if (!environment.own_program_path.empty()) {
    const std::string beside = JoinPath(DirectoryOf(environment.own_program_path), kEditorName);
    if (IsExecutableFile(beside)) return FullPath(beside);
  }
  for (const std::string& directory : PathEntries(environment.path_variable)) {
    const std::string candidate = JoinPath(directory, kEditorName);
    if (IsExecutableFile(candidate)) return FullPath(candidate);
  }
  return std::nullopt;
}

std::optional<ShellFiles> LocateShellFiles(const ShellEnvironment& environment) {
  const std::optional<std::string> editor = FindEditor(environment);
  // Without the editor nothing else is looked for, and the caller prints the not-found lines
  // instead.
  if (!editor) return std::nullopt;
  ShellFiles files;
  files.editor_path = *editor;
  // The description file is optional; description_path stays empty when it is not found, which
  // DescriptionLines treats as no lines.
  if (auto description = SearchAlongPath("vantov.dat", environment.path_variable)) {
    files.description_path = FullPath(*description);
  }
  // The defaults file is written back where it was found, or into the start
  // directory: kept as a full path, since the sound directory is current
  // when SETUP writes it.
  if (auto defaults = SearchAlongPath("vantov.def", environment.path_variable)) {
    files.defaults_path = FullPath(*defaults);
    files.defaults_found = true;
  } else {
    files.defaults_path = FullPath("vantov.def");
  }
  return files;
}

std::string SoundDirectoryFrom(std::string_view text, std::string_view start_directory) {
  // Relative texts are joined to the start directory so they do not depend on the current
  // directory, which BuildMainScreen and Reread change.
  if (text.empty() || IsFullPath(text)) return std::string(text);
  return JoinPath(start_directory, text);
}

std::array<MenuCommand, 8> CommandTable(std::uint8_t port, std::string_view sound_directory) {
  const std::string port_text = DecimalText(port);
  // The column fields start at 0 and are filled in by DrawCommandRow; the second field is compared
  // with an extended key's scan code in HandleKey. With port 2 the third name reads "XTRNPORT2",
  // and the directory in the REREAD description is cut to 50 characters.
  return {{
      {0, 0x17, "INTSPEAKER", "Play Current Sound Sample to Internal Speaker."},
      {0, 0x1F, "SBLASTER", "Play Current Sound Sample to Sound Blaster (tm) Card."},
      {0, 0x2D, "XTRNPORT" + port_text, "Play Current Sound Sample to Ext-Device in LPT" + port_text + ":"},
      {0, 0x13, "REREAD", "Read Directory (" + pc::ShownDosName(sound_directory).substr(0, 50) + ")"},
      {0, 0x12, "EDIT", "Edit Current Sound Sample."},
      {0, 0x1F, "SETUP", "Setup User Environment and Directory Names."},
      {0, 0x19, "PROGID", "Display Program ID and Checksum Information."},
      {0, 0x1E, "ABOUT", "About this Software."},
  }};
}

Shell::Shell(Machine& machine, ShellEnvironment environment, ShellFiles files, ShellSettings settings)
    : machine_(machine), console_(machine), environment_(std::move(environment)), files_(std::move(files)),
      settings_(std::move(settings)) {
  // The row and directory are taken before anything is drawn or changed, so Exit can return to
  // them.
  start_row_ = machine_.CursorRow();
  start_directory_ = CurrentDirectory();
  if (settings_.sound_directory.empty()) {
    settings_.sound_directory = start_directory_;
  } else {
    settings_.sound_directory = SoundDirectoryFrom(settings_.sound_directory, start_directory_);
  }
}

std::array<std::uint8_t, kScreenBytes> Shell::SaveScreen() {
  std::array<std::uint8_t, kScreenBytes> saved{};
  const auto buffer = machine_.TextBuffer();
  std::copy(buffer.begin(), buffer.end(), saved.begin());
  return saved;
}

void Shell::RestoreScreen(const std::array<std::uint8_t, kScreenBytes>& saved) {
  std::copy(saved.begin(), saved.end(), machine_.TextBuffer().begin());
}

void Shell::BuildMainScreen() {
  // This must be the first step, because the copy is the DOS screen that Exit puts back.
  dos_screen_ = SaveScreen();
  SetCursorShape(machine_, CursorShape::kHidden);
  console_.WholeScreenWindow();
  console_.SetAttribute(kHeaderAttribute);
  console_.ClearScreen();
  sel_ = 1;

  console_.GoTo(1, 1);
  console_.SetAttribute(kFrameAttribute);
  DrawOuterFrame(console_, 79, 3, kPanelAttribute);
  // The directory change comes before ReadDirectory because its scan and file checks use the
  // current directory; a missing directory leaves the start directory current.
  if (DirectoryExists(settings_.sound_directory)) ChangeDirectory(settings_.sound_directory);
  console_.GoTo(1, 2);
  console_.SetAttribute(kPanelAttribute);
  WriteScreenCentered(console_, kTitle);
  WriteScreenCentered(console_, kShellCredit);

  console_.GoTo(1, 4);
  console_.SetAttribute(kFrameAttribute);
  DrawOuterFrame(console_, 79, 19, kFrameAttribute);
  // Row 4 is both the bottom of the title frame and the top of the main frame, and these two cells
  // replace the corners drawn there.
  console_.Put(1, 4, 0xC3, kFrameAttribute);
  console_.Put(80, 4, 0xB4, kFrameAttribute);

  ReadDirectory();
  current_ = 0;

  console_.GoTo(2, 6);
  console_.SetAttribute(kPanelAttribute);
  DrawFrame(console_, 37, 16, kPanelAttribute);
  console_.Write(4, 5, kHeaderAttribute, "SoundFile or ");
  console_.Write("SoundFile Description");

  // The table is rebuilt here so the port and directory in the names and descriptions follow the
  // current settings.
  commands_ = CommandTable(settings_.port, settings_.sound_directory);
  DrawCommandRow();
}

void Shell::DrawCommandRow() {
  console_.Write(1, 24, kHeaderAttribute, "Command: ");
  console_.SetAttribute(kPanelAttribute);
  for (MenuCommand& command : commands_) {
    // Columns are recorded as the names are written, two spaces apart, so Highlight can rewrite a
    // name in place. The first name starts at column 10, after the 9 characters of "Command: ".
    command.column = console_.column();
    console_.Write(command.name + "  ");
  }
  console_.ClearToEndOfRow();
  console_.NextRow();
  // HelpPanel also redraws the right panel, so this call restores the help text too.
  HelpPanel(console_);
}

void Shell::Highlight(bool on) {
  // sel_ must be 1..8 here: HandleKey wraps it before the next Redraw, and callers unhighlight
  // before changing it.
  const MenuCommand& command = commands_[static_cast<std::size_t>(sel_ - 1)];
  console_.Write(command.column, 24, on ? kHighlightAttribute : kPanelAttribute, command.name);
  console_.GoTo(1, 25);
  console_.SetAttribute(kPanelAttribute);
  // Row 25 shows the description only for a highlighted command and is blanked otherwise.
  if (on) console_.Write(command.description);
  console_.ClearToEndOfRow();
}

void Shell::DrawList(std::size_t top) {
  int row = 0;
  // Entries from top fill rows 7..21, each padded to 34 columns, and the entry at current_ gets
  // the highlight attribute.
  for (std::size_t i = top; i < list_.size() && row < kListRows; ++i, ++row) {
    const std::uint8_t attribute = i == current_ ? kHighlightAttribute : kPanelAttribute;
    console_.Write(4, 7 + row, attribute, PadRight(list_[i].description, 34));
    // Drawing stops as soon as a key waits, so held keys stay responsive; the next Redraw draws
    // the list again in full.
    if (console_.KeyPressed()) return;
  }
  // Rows past the list's end are blanked so a shorter list leaves no old entries behind.
  for (; row < kListRows; ++row) {
    console_.Write(4, 7 + row, kPanelAttribute, std::string(34, ' '));
    if (console_.KeyPressed()) return;
  }
}

void Shell::Redraw() {
  console_.Write(42, 5, kHeaderAttribute, kMainMenuHeader);
  Highlight(true);
  SetCursorShape(machine_, CursorShape::kHidden);
  DrawList(TopEntryFor(current_));
}

void Shell::ShowClockAndCredit() {
  // Written at column 57 and 22 characters wide, the clock ends at column 78, right after the
  // 15-character main menu header that starts at 42.
  const std::string clock = DateTimeText(machine_.Now()).substr(0, 22);
  console_.Write(57, 5, kHeaderAttribute, clock);
  // The 22nd character picks the credit: '0' to '5', compared as characters, show kShellCredit,
  // and anything higher shows kEditorCredit. A shorter clock text falls back to '0' and the shell
  // credit.
  const char seconds_units = clock.size() == 22 ? clock[21] : '0';
  console_.GoTo(1, 3);
  console_.SetAttribute(kPanelAttribute);
  WriteScreenCentered(console_, seconds_units <= '5' ? kShellCredit : kEditorCredit);
}

void Shell::MoveCurrent(long steps) {
  if (list_.empty()) return;
  // Signed arithmetic lets negative steps clamp at 0. From entry 3, PgUp's -15 gives 0; in a
  // 10-entry list, +15 from entry 8 gives 9.
  const long last = static_cast<long>(list_.size()) - 1;
  current_ = static_cast<std::size_t>(std::clamp(static_cast<long>(current_) + steps, 0L, last));
}

void Shell::SearchByFirstLetter(char letter) {
  if (list_.empty()) return;
  if (const auto found = list_.FindByFirstLetter(current_, letter)) {
    current_ = *found;
  } else {
    // Without a match current_ is left unchanged and the machine beeps.
    Beep(machine_);
  }
}

bool Shell::HandleKey() {
  // While the loop waits for a key, it refreshes the clock and credit on every pass, with Idle
  // between passes.
  while (!console_.KeyPressed()) {
    ShowClockAndCredit();
    console_.Idle();
  }
  std::uint8_t key = console_.ReadKey();
  // Lowercase letters are folded so the first-letter search sees only capitals.
  if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
  bool run_command = key == kKeyEnter;

  if (key == ' ' || key == kKeyBackspace) {
    Highlight(false);
    // Space moves the command selection right and Backspace left. The old name is unhighlighted
    // first because Redraw highlights only the new one.
    sel_ += key == ' ' ? 1 : -1;
  } else if (key >= '1' && key <= '4') {
    // Digits 1..4 quick-play at the four kQuickPlayRatesHz rates, but only while a play command
    // (1..3) is selected; the command row is redrawn either way.
    if (sel_ >= 1 && sel_ <= 3) QuickPlay(kQuickPlayRatesHz[key - '1']);
    DrawCommandRow();
  } else if (key >= 0x3A && key <= 0x5A) {
    SearchByFirstLetter(static_cast<char>(key));
  } else if (key == 0) {
    // A zero first byte marks an extended key, and the second byte read here is its scan code.
    key = console_.ReadKey();
    if (key == kScanLeft || key == kScanRight) Highlight(false);
    switch (key) {
      case kScanHome:
        current_ = 0;
        break;
      case kScanUp:
        MoveCurrent(-1);
        break;
      case kScanPgUp:
        MoveCurrent(-kPageSteps);
        break;
      case kScanLeft:
        --sel_;
        break;
      case kScanRight:
        ++sel_;
        break;
      case kScanEnd:
        if (!list_.empty()) current_ = list_.size() - 1;
        break;
      case kScanDown:
        MoveCurrent(1);
        break;
      case kScanPgDn:
        MoveCurrent(kPageSteps);
        break;
      default:
        // Any other scan code is compared with each command's alt code, and the first match
        // selects that command and runs it.
        for (int i = 0; i < 8; ++i) {
          if (commands_[static_cast<std::size_t>(i)].alt_code == key) {
            Highlight(false);
            sel_ = i + 1;
            Highlight(true);
            run_command = true;
            break;
          }
        }
        break;
    }
  }
  if (run_command) RunSelectedCommand();

  // Wrapping happens after any command has run, so moving past 8 selects 1 and moving below 1
  // selects 8.
  if (sel_ < 1) sel_ = 8;
  if (sel_ > 8) sel_ = 1;
  // Esc or a 0xFF key byte ends the loop; after an extended key this compares the scan code.
  return key != kKeyEsc && key != 0xFF;
}

void Shell::RunSelectedCommand() {
  // The work screen is copied first, so every command leaves the main screen as it was, whatever
  // it draws.
  const auto work_screen = SaveScreen();
  ProcessingScreen(console_);
  switch (sel_) {
    case 1:
      PlayEntry(PlayDevice::kInternalSpeaker);
      break;
    case 2:
      PlayEntry(PlayDevice::kSoundBlaster);
      break;
    case 3:
      PlayEntry(PlayDevice::kExternalPort);
      break;
    case 4:
      Reread();
      break;
    case 5:
      EditEntry();
      break;
    case 6: {
      const SetupResult result = SetupScreen();
      // The directory is upper-cased and the table rebuilt whether setup stored or was left with
      // Esc; only a stored setup rereads the list.
      settings_.sound_directory = UpperCaseAscii(settings_.sound_directory);
      commands_ = CommandTable(settings_.port, settings_.sound_directory);
      if (result == SetupResult::kStored) Reread();
      break;
    }
    case 7:
      ProgramIdScreen();
      break;
    case 8:
      AboutScreen(console_);
      break;
    default:
      break;
  }
  RestoreScreen(work_screen);
  console_.WholeScreenWindow();
  // The restored screen still holds the old command row, so after setup the row is redrawn from
  // the rebuilt table.
  if (sel_ == 6) DrawCommandRow();
}

std::vector<std::string> Shell::DescriptionLines() const {
  // The file is read on every call, so changes to it show at the next Reread or play. No path or
  // an unreadable file gives no lines.
  if (files_.description_path.empty()) return {};
  const std::optional<std::string> content = ReadWholeFile(files_.description_path);
  if (!content) return {};
  return SplitLines(*content, 80);
}

void Shell::ReadDirectory() {
  SetCursorShape(machine_, CursorShape::kHidden);
  list_ = SoundList();
  auto show_memory = [this] {
    // The free pool is shown before every insertion except the first.
    console_.Write(49, 15, kPanelAttribute, "Memory Remaining:  " + MemoryRemainingText(list_.FreePoolBytes()));
  };
  for (const std::string& line : DescriptionLines()) {
    // Description-file entries come first, until the pool is full; scanned files follow only while
    // more than kScanReserveBytes remain.
    if (list_.PoolFull()) break;
    const DescriptionLine parsed = ParseDescriptionLine(line);
    SoundEntry entry;
    entry.name = UpperCaseAscii(parsed.name);
    entry.description = parsed.description;
    entry.from_description_file = true;
    // The entry plays the file its name resolves to in the sound directory;
    // a name that reaches into another directory is not a sound of this one.
    const std::string bare_name = entry.name.substr(0, entry.name.find_last_not_of(' ') + 1);
    // Names with a slash, backslash or colon are skipped, as are names missing from the current
    // directory.
    if (bare_name.find_first_of("/\\:") != std::string::npos || !FileExists(bare_name)) continue;
    const std::optional<FoundFile> file = FindFile(bare_name);
    if (!file) continue;
    entry.file_name = file->name;
    if (!list_.empty()) show_memory();
    list_.Insert(std::move(entry));
  }
  for (const FoundFile& found : FindSoundFiles()) {
    if (list_.FreePoolBytes() <= kScanReserveBytes) break;
    if (!list_.empty()) show_memory();
    list_.Insert(ScannedEntry(found.name, found.stamp));
  }
}

void Shell::Reread() {
  if (!ChangeDirectory(settings_.sound_directory)) {
    settings_.sound_directory = UpperCaseAscii(settings_.sound_directory);
    // When the change fails, the error panel reports code 3, the directory is still upper-cased,
    // and the scan below reads whatever directory is current.
    ErrorScreen(console_, 3);
  } else {
    settings_.sound_directory = UpperCaseAscii(settings_.sound_directory);
  }
  // The processing panel is drawn again because the error panel may have covered it.
  ProcessingScreen(console_);
  ReadDirectory();
  current_ = 0;
}

std::optional<EditorCommand> Shell::PlayCommandFor(PlayDevice device) const {
  if (list_.empty()) return std::nullopt;
  const SoundEntry& entry = list_[current_];
  // Entries from the description file look up their rate there; scanned files use
  // kDefaultPlayRateHz.
  const std::int32_t rate =
      entry.from_description_file ? LookupRate(DescriptionLines(), entry.name) : kDefaultPlayRateHz;
  return PlayCommandTail(entry.file_name, device, settings_.port, rate, settings_.volume);
}

std::optional<EditorCommand> Shell::QuickPlayCommandFor(PlayDevice device, std::int32_t rate_hz) const {
  if (list_.empty()) return std::nullopt;
  return QuickPlayCommandTail(list_[current_].file_name, device, settings_.port, rate_hz, settings_.volume);
}

std::optional<EditorCommand> Shell::EditCommandFor() const {
  if (list_.empty()) return std::nullopt;
  return EditCommandTail(list_[current_].file_name, machine_.Monochrome(), settings_.volume);
}

void Shell::Launch(const EditorCommand& command) {
  if (const std::optional<ProgramLaunch> launch = LaunchOf(command, files_.editor_path)) {
    machine_.RunProgram(*launch);
  }
}

void Shell::PlayEntry(PlayDevice device) {
  const std::optional<EditorCommand> command = PlayCommandFor(device);
  if (!command) return;
  PlayingScreen(console_);
  Launch(*command);
}

void Shell::QuickPlay(std::int32_t rate_hz) {
  // Commands 1..3 become PlayDevice values 0..2.
  const auto device = static_cast<PlayDevice>(sel_ - 1);
  const std::optional<EditorCommand> command = QuickPlayCommandFor(device, rate_hz);
  if (!command) return;
  PlayingScreen(console_);
  Launch(*command);
}

void Shell::EditEntry() {
  // Without the editor file nothing is launched and no error is shown.
  if (!FileExists(files_.editor_path)) return;
  if (const std::optional<EditorCommand> command = EditCommandFor()) Launch(*command);
}

SetupResult Shell::SetupScreen() {
  SetCursorShape(machine_, CursorShape::kHidden);
  console_.Write(42, 5, kHeaderAttribute, "SETUP USER ENVIRONMENT    ESC TO EXIT");
  DrawPanelFrame(console_);
  console_.GoTo(1, 9);
  console_.SetAttribute(kHeaderAttribute);
  WritePanelCentered(console_, "Enter New User Parameters");
  WritePanelCentered(console_, "Press RETURN/ENTER for no change");

  console_.Write(43, 13, kPanelAttribute, "External Device [LPT" + DecimalText(settings_.port) + ":] : ");
  // The port field takes one character from "1234". Esc in any field leaves without writing the
  // defaults file or changing the settings.
  const LineInputResult port = LineInput(console_, DecimalText(settings_.port), 1, "1234", kFieldFill);
  if (port.last_key == kKeyEsc) return SetupResult::kLeftWithEsc;

  console_.Write(43, 15, kPanelAttribute, "Directory: ");
  const LineInputResult directory = LineInput(console_, settings_.sound_directory, 24, "", kFieldFill);
  if (directory.last_key == kKeyEsc) return SetupResult::kLeftWithEsc;

  LineInputResult volume;
  std::int32_t volume_value = 0;
  do {
    console_.Write(43, 17, kPanelAttribute, "Volume Setting: ");
    volume = LineInput(console_, DecimalText(settings_.volume), 3, "0123456789", kFieldFill);
    if (volume.last_key == kKeyEsc) return SetupResult::kLeftWithEsc;
    volume_value = DecimalValue(volume.text);
  } while (volume_value <= 0 || volume_value >= 256);

  ProcessingScreen(console_);
  console_.GoTo(1, 15);
  console_.SetAttribute(kPanelAttribute);
  WritePanelCentered(console_, "*** Updating Defaults ***");
  // A file that cannot be written is not reported; the settings still apply.
  WriteWholeFile(files_.defaults_path, DefaultsFileText(port.text, directory.text, volume.text));

  // The typed texts go to the file as entered; only the settings get the resolved directory, the
  // port's low 8 bits and the numeric volume.
  settings_.sound_directory = SoundDirectoryFrom(directory.text, start_directory_);
  settings_.port = static_cast<std::uint8_t>(DecimalValue(port.text) & 0xFF);
  settings_.volume = static_cast<std::uint8_t>(volume_value);
  return SetupResult::kStored;
}

void Shell::FileInfo(const std::string& path) {
  const std::optional<FoundFile> found = FindFile(path);
  if (!found) {
    // A file that is not found prints only the message for code 2, and its entry ends there.
    console_.Write(DosErrorMessage(2));
    console_.NextRow();
    return;
  }
  console_.Write(RevisionText(found->stamp));
  console_.NextRow();
  console_.Write(DecimalText(found->size_bytes) + " Bytes  Internal ProgID: ");
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    console_.Write(std::string("(").append(DosErrorMessage(5)).append(")"));  // appended: see text_rules.cpp
    return;
  }
  const ProgId id = ComputeProgId(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), found->stamp.Packed());
  // The two sums are printed as four hex digits each, joined by a dash.
  console_.Write(HexText(id.first, 4) + "-" + HexText(id.second, 4));
}

void Shell::ProgramIdScreen() {
  console_.SetAttribute(kPanelAttribute);
  // Clears columns 2..79 of rows 5..22 inside the main frame, covering the list, the panel and the
  // header row.
  for (int row = 5; row <= 22; ++row) {
    for (int column = 2; column <= 79; ++column) console_.Put(column, row, ' ', kPanelAttribute);
  }
  // The window keeps Write and NextRow inside the cleared area; it is reset to the whole screen
  // before returning.
  console_.SetWindow(3, 5, 79, 22);
  console_.NextRow();
  console_.Write("VANTELO for TOV Current System Checksums (KQ Validation Method)");
  console_.NextRow();
  console_.Write("(Do not use if checksums do not match master list)");
  console_.NextRow();
  console_.NextRow();
  struct Block {
    std::string heading;
    std::string path;
    std::string after;
  };
  const Block blocks[] = {
      {"VANTOV  (Using " + pc::ShownDosName(environment_.own_program_path) + ")", environment_.own_program_path,
       ""},
      {"TOV      (Using " + pc::ShownDosName(files_.editor_path) + ")", files_.editor_path, ""},
      {"DATAFILE (Using " + pc::ShownDosName(files_.description_path) + ")", files_.description_path,
       " (Subject To Change)"},
  };
  for (const Block& block : blocks) {
    console_.SetAttribute(kHeaderAttribute);
    console_.Write(block.heading);
    console_.NextRow();
    console_.SetAttribute(kPanelAttribute);
    FileInfo(block.path);
    console_.Write(block.after);
    console_.NextRow();
    console_.NextRow();
  }
  console_.SetAttribute(kHeaderAttribute);
  console_.Write("Press any key to continue.");
  // Waits for one key, taking both bytes of an extended key.
  if (console_.ReadKey() == 0) console_.ReadKey();
  console_.WholeScreenWindow();
}

void Shell::Run() {
  BuildMainScreen();
  // Redraw runs before each key, so the first screen is complete before any input.
  do {
    Redraw();
  } while (HandleKey());
  Exit();
}

void Shell::Exit() {
  // The console cursor goes back first; then the directory is changed back, the DOS screen copy is
  // laid back and the hardware cursor is set to the start row.
  console_.GoTo(1, start_row_);
  ChangeDirectory(start_directory_);
  RestoreScreen(dos_screen_);
  SetCursorShape(machine_, CursorShape::kNormal);
  machine_.SetCursorPosition(1, start_row_);
}

int RunVantov(Machine& machine, const ShellEnvironment& environment) {
  const std::optional<ShellFiles> files = LocateShellFiles(environment);
  if (!files) {
    // Prints the not-found lines through the machine's console output with CR LF endings and
    // returns without drawing any screen.
    std::string text = "\r\n";
    for (const std::string_view line : kUnableToLocateLines) text.append(line).append("\r\n");
    machine.ConsoleOut(text);
    return 0;
  }
  ShellSettings settings;
  if (files->defaults_found) {
    // Defaults are read only when the file was found on PATH, split with 79 as the line limit;
    // otherwise the settings keep their initial values.
    if (const std::optional<std::string> content = ReadWholeFile(files->defaults_path)) {
      ApplyDefaultsLines(SplitLines(*content, 79), settings);
    }
  }
  Shell shell(machine, environment, *files, settings);
  shell.Run();
  return 0;
}

}  // namespace vantov
