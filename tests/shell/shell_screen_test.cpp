// The shell's main screen, command row, list and keys on the fake machine.
#include <gtest/gtest.h>

#include "shell/dos_files.hpp"
#include "shell/panels.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {
namespace {

using vantov::kScreenBytes;

// The fixture is reused unchanged; the subclass only gives these tests their own suite name.
class ShellScreen : public ShellFixture {};

TEST_F(ShellScreen, CommandRowNamesStartAtTheirColumns) {
  auto& shell = Start();
  const int expected[8] = {10, 22, 32, 43, 51, 57, 64, 72};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shell.commands()[static_cast<std::size_t>(i)].column, expected[i]) << i;
  // The eight names are padded with blanks to the full 80 columns of row 24.
  EXPECT_EQ(machine.Text(1, 24, 80),
            "Command: INTSPEAKER  SBLASTER  XTRNPORT1  REREAD  EDIT  SETUP  PROGID  ABOUT    ");
  EXPECT_EQ(machine.Attribute(1, 24), 0x1E);
  // Only the highlighted command's cells differ from the plain attribute checked at column 22.
  EXPECT_EQ(machine.Attribute(10, 24), 0x70);  // INTSPEAKER highlighted
  EXPECT_EQ(machine.Attribute(22, 24), 0x13);
  EXPECT_EQ(machine.Text(1, 25, 47), "Play Current Sound Sample to Internal Speaker. ");
  EXPECT_EQ(machine.Attribute(1, 25), 0x13);
  // With no defaults file the REREAD description names the start directory.
  EXPECT_EQ(shell.commands()[3].description, "Read Directory (" + dir_.string().substr(0, 50) + ")");
}

TEST_F(ShellScreen, FramesTitleAndHelpPanel) {
  Start();
  // Title area and work area, joined.
  EXPECT_EQ(machine.Char(1, 1), 0xDA);
  EXPECT_EQ(machine.Char(80, 1), 0xBF);
  EXPECT_EQ(machine.Char(1, 4), 0xC3);
  EXPECT_EQ(machine.Char(80, 4), 0xB4);
  EXPECT_EQ(machine.Char(1, 23), 0xC0);
  EXPECT_EQ(machine.Char(80, 23), 0xD9);
  // The joining character where row 4 meets the left frame carries its own attribute.
  EXPECT_EQ(machine.Attribute(1, 4), 0x17);
  // The list panel: corners at (2,6), (39,6), (2,22), (39,22) in 0x13.
  EXPECT_EQ(machine.Char(2, 6), 0xDA);
  EXPECT_EQ(machine.Char(39, 6), 0xBF);
  EXPECT_EQ(machine.Char(2, 22), 0xC0);
  EXPECT_EQ(machine.Char(39, 22), 0xD9);
  EXPECT_EQ(machine.Char(3, 6), 0xC4);
  EXPECT_EQ(machine.Char(2, 7), 0xB3);
  // The last inner row of the list panel is blank when the list is empty.
  EXPECT_EQ(machine.Text(3, 21, 36), std::string(36, ' '));
  // Title centred on column 41 in row 2.
  const std::string title(vantov::kTitle);
  // The title starts half its length left of column 41; a 30-character title, for example, starts
  // at column 26.
  EXPECT_EQ(machine.Text(41 - static_cast<int>(title.size() / 2), 2, static_cast<int>(title.size())), title);
  EXPECT_EQ(machine.Text(4, 5, 34), "SoundFile or SoundFile Description");
  EXPECT_EQ(machine.Text(42, 5, 15), "MAIN MENU      ");
  // Three idle polls let the shell draw the clock while it waits for the Home key.
  machine.idle_polls_left = 3;  // the clock runs while the shell waits for a key
  Keys({Ext(kHome)});
  EXPECT_EQ(machine.Text(57, 5, 19), "Jan. 05, 1991 14:07");
  // Help panel with its key symbols in yellow.
  EXPECT_EQ(machine.Text(43, 8, 22), "To Select a SoundFile:");
  EXPECT_EQ(machine.Text(43, 9, 34), "  o Press \x18 or \x19 to move the high-");
  // Only the arrow symbol at column 53 has the key-symbol attribute; column 54 has the plain one.
  EXPECT_EQ(machine.Attribute(53, 9), 0x1E);
  EXPECT_EQ(machine.Attribute(54, 9), 0x13);
  EXPECT_EQ(machine.Text(43, 13, 14), "  o Press \x11\xC4\xD9.");
  EXPECT_EQ(machine.Text(43, 16, 12), "  o Press \x1B ");
  EXPECT_EQ(machine.Char(58, 16), 0x1A);
  EXPECT_EQ(machine.Text(43, 20, 14), "  o Press \x11\xC4\xD9.");
  // Row 14 of the help panel is left blank.
  EXPECT_EQ(machine.Text(43, 14, 30), std::string(30, ' '));
}

TEST_F(ShellScreen, DefaultsFileSetsPortVolumeAndDirectory) {
  std::filesystem::create_directory("snd");
  Write("snd/A.SND", "x");
  Write("vantov.def", "PORT=3\r\nSOUNDS=snd\r\nVOLUME=300\r\n");
  auto& shell = Start();
  EXPECT_EQ(shell.commands()[2].name, "XTRNPORT3");
  EXPECT_EQ(shell.commands()[2].description, "Play Current Sound Sample to Ext-Device in LPT3:");
  // The volume 300 becomes 44, which is 300 − 256.
  EXPECT_EQ(shell.settings().volume, 44);
  // The relative directory is taken against the start directory, and entered.
  EXPECT_EQ(shell.settings().sound_directory, dir_.string() + "/snd");
  EXPECT_EQ(vantov::CurrentDirectory(), dir_.string() + "/snd");
  ASSERT_EQ(shell.list().size(), 1u);
}

// Here the REREAD description names the sound directory, not the start directory, and cuts it
// after 50 characters.
TEST_F(ShellScreen, ALongSoundDirectoryIsCutTo50InTheRereadDescription) {
  const std::string long_dir = std::string("d").append(60, 'x');
  std::filesystem::create_directory(long_dir);
  Write("vantov.def", "SOUNDS=" + dir_.string() + "/" + long_dir + "\r\n");
  auto& shell = Start();
  EXPECT_EQ(shell.commands()[3].description, "Read Directory (" + (dir_.string() + "/" + long_dir).substr(0, 50) + ")");
}

TEST_F(ShellScreen, ANonNumberPortGivesZero) {
  // The blank after the 1 makes the value a non-number, so the port becomes 0.
  Write("vantov.def", "PORT=1 \r\n");
  EXPECT_EQ(Start().commands()[2].name, "XTRNPORT0");
}

TEST_F(ShellScreen, CommandHighlightWrapsBothWays) {
  auto& shell = Start();
  // Left from INTSPEAKER (1) wraps to ABOUT (8), and the description row follows the highlight.
  Keys({Ext(kLeft)});
  EXPECT_EQ(shell.selected(), 8);
  EXPECT_EQ(machine.Attribute(72, 24), 0x70);
  EXPECT_EQ(machine.Attribute(10, 24), 0x13);
  EXPECT_EQ(machine.Text(1, 25, 21), "About this Software. ");
  Keys({Ext(kRight)});
  EXPECT_EQ(shell.selected(), 1);
  Keys({Key(' '), Key(' ')});
  EXPECT_EQ(shell.selected(), 3);
  // Backspace moves the highlight one command to the left, like Left.
  Keys({Key('\b')});
  EXPECT_EQ(shell.selected(), 2);
}

TEST_F(ShellScreen, ListScrollsWithTheHighlightInTheNinthRow) {
  // Zero-padding keeps the names in numeric order, and the equal stamps give every row the same
  // date column.
  for (int i = 1; i <= 20; ++i) {
    const std::string name = (i < 10 ? "S0" : "S") + std::to_string(i) + ".SND";
    Write(name, "x");
    Stamp(name, 1991, 6, 5, 10, 6, 0);
  }
  auto& shell = Start();
  // A list row is the name padded to 15 columns, followed by the date and time.
  EXPECT_EQ(ListRow(7), "S01.SND        06/05/1991 10:06:00");
  EXPECT_EQ(machine.Attribute(4, 7), 0x70);
  // End jumps to the last index, 19. The list then shows S12 to S20 in rows 7 to 15, so the
  // highlight sits in the ninth row.
  Keys({Ext(kEnd)});
  EXPECT_EQ(shell.current(), 19u);
  EXPECT_EQ(ListRow(7).substr(0, 7), "S12.SND");
  EXPECT_EQ(ListRow(15).substr(0, 7), "S20.SND");
  EXPECT_EQ(machine.Attribute(4, 15), 0x70);
  EXPECT_EQ(ListRow(16), std::string(34, ' '));
  // PgUp moves back 15 entries: 19 − 15 = 4.
  Keys({Ext(kPgUp)});
  EXPECT_EQ(shell.current(), 4u);
  // A second PgUp stops at 0, and Down, Down, Up then gives 1.
  Keys({Ext(kPgUp), Ext(kDown), Ext(kDown), Ext(kUp)});
  EXPECT_EQ(shell.current(), 1u);
  // 1 + 15 = 16, and the next PgDn stops at the last index, 19.
  Keys({Ext(kPgDn), Ext(kPgDn)});
  EXPECT_EQ(shell.current(), 19u);
  Keys({Ext(kHome)});
  EXPECT_EQ(shell.current(), 0u);
}

TEST_F(ShellScreen, FirstLetterSearchAndItsBeep) {
  Write("BELL.SND", "x");
  Write("DRUM.SND", "x");
  Write("ZAP.SND", "x");
  // The third entry's description begins with a lower-case 'z'.
  Write("vantov.dat", "BELL.SND    /P8000 ; Bell\r\nDRUM.SND    /P11000 ; Drum\r\nzap.snd     /P9000 ; zap\r\n");
  auto& shell = Start();
  Keys({Key('d')});  // letters are taken in upper case
  EXPECT_EQ(shell.current(), 1u);
  EXPECT_EQ(machine.beeps(), 0);
  // No entry begins with Q, so the position stays and one beep is counted.
  Keys({Key('Q')});
  EXPECT_EQ(shell.current(), 1u);
  EXPECT_EQ(machine.beeps(), 1);
  Keys({Key('z')});  // "zap" begins with a lower-case letter: never found
  EXPECT_EQ(machine.beeps(), 2);
}

TEST_F(ShellScreen, DescriptionFileEntriesReplaceTheScannedOnes) {
  Write("BELL.SND", "x");
  Write("DRUM.SND", "x");
  // MISSING.SND has no file, so its entry is dropped. The long description is cut to the 34 list
  // columns.
  Write("vantov.dat",
        "bell.snd    /P8000 ; A bell that rings on and on and on, too long\r\nMISSING.SND ; Gone\r\n");
  auto& shell = Start();
  ASSERT_EQ(shell.list().size(), 2u);
  EXPECT_EQ(shell.list()[0].description, "A bell that rings on and on and on");
  // The name comes from the description line's first 12 columns, upper-cased with its padding
  // kept.
  EXPECT_EQ(shell.list()[0].name, "BELL.SND    ");
  EXPECT_TRUE(shell.list()[0].from_description_file);
  EXPECT_EQ(shell.list()[1].file_name, "DRUM.SND");
}

TEST_F(ShellScreen, PlayAndEditCommandsStartTheEditorWithTheirArguments) {
  Write("A.SND", "x");
  Write("BELL.SND", "x");
  Write("TIGHT.SND", "x");
  Write("vantov.dat", "BELL.SND    /P8000 ; Bell\r\nTIGHT.SND   /P8000; Tight\r\n");
  Write("vantov.def", "PORT=2\r\n");
  auto& shell = Start();
  const std::string tov = dir_.string() + "/tov";
  using Args = std::vector<std::string>;
  // List: "A.SND ... date", "Bell", "Tight".
  Keys({Key('\r')});
  // 'B' jumps to Bell and Alt+S plays it through SBLASTER, which also becomes the highlighted
  // command.
  Keys({Key('B'), Ext(kAltS)});
  // 'T' jumps to Tight, Space moves the highlight on to XTRNPORT, and Enter plays there with port
  // 2.
  Keys({Key('T'), Key(' '), Key('\r')});
  // With XTRNPORT highlighted, the digit 4 plays A.SND at once with the rate /P22000.
  Keys({Ext(kHome), Key('4')});
  Keys({Ext(kAltE)});
  ASSERT_EQ(machine.launches.size(), 5u);
  EXPECT_EQ(machine.launches[0].program, tov);
  // A scanned file without a description entry gets /P11000; a description entry's own /P value is
  // used for the others.
  EXPECT_EQ(machine.launches[0].args, (Args{"A.SND", "/I", "/P11000", "/V255"}));
  EXPECT_EQ(machine.launches[1].args, (Args{"BELL.SND", "/S", "/P8000", "/V255"}));
  EXPECT_EQ(machine.launches[2].args, (Args{"TIGHT.SND", "/2", "/P800", "/V255"}));
  EXPECT_EQ(machine.launches[3].args, (Args{"A.SND", "/2", "/P22000", "/V255"}));
  // EDIT passes only the file name and the volume.
  EXPECT_EQ(machine.launches[4].args, (Args{"A.SND", "/V255"}));
  // Every launch sends its output to the null device.
  for (const auto& launch : machine.launches) EXPECT_TRUE(launch.output_to_null);
  EXPECT_EQ(shell.selected(), 5);
}

TEST_F(ShellScreen, DigitKeysPlayOnlyWithAPlayCommandHighlighted) {
  Write("A.SND", "x");
  auto& shell = Start();
  // Three Lefts from 1 wrap to 8, then 7, then 6 (SETUP), so the '2' after them starts nothing.
  Keys({Ext(kLeft), Ext(kLeft), Ext(kLeft), Key('2')});  // SETUP highlighted
  EXPECT_EQ(shell.selected(), 6);
  EXPECT_TRUE(machine.launches.empty());
  // The command row and the help panel are drawn again.
  EXPECT_EQ(machine.Text(43, 8, 22), "To Select a SoundFile:");
  // Five Backspaces take the highlight from 6 back to INTSPEAKER (1), where '1' plays with /P5500.
  Keys({Key('\b'), Key('\b'), Key('\b'), Key('\b'), Key('\b'), Key('1')});
  ASSERT_EQ(machine.launches.size(), 1u);
  EXPECT_EQ(machine.launches[0].args[2], "/P5500");
}

TEST_F(ShellScreen, EditOnAMonochromeAdapterPassesM) {
  Write("A.SND", "x");
  machine.mono = true;
  Start();
  Keys({Ext(kAltE)});
  ASSERT_EQ(machine.launches.size(), 1u);
  // On a monochrome adapter, /M is placed between the file name and the volume.
  EXPECT_EQ(machine.launches[0].args, (std::vector<std::string>{"A.SND", "/M", "/V255"}));
}

TEST_F(ShellScreen, TheScreenIsTheSameAfterACommand) {
  Write("A.SND", "x");
  Write("B.SND", "x");
  Start();
  // The first EDIT runs before the snapshot, so the comparison is between two screens that each
  // follow a command.
  Keys({Ext(kDown), Ext(kAltE)});
  const auto before = machine.screen;
  Keys({Ext(kAltE)});
  ASSERT_EQ(machine.launches.size(), 2u);
  // The editor is started in the directory where the list was read, here the start directory.
  EXPECT_EQ(machine.launch_dirs[1], dir_.string());
  EXPECT_EQ(machine.launches[1].args[0], "B.SND");
  // Everything but the clock (row 5) and the alternating credit line (row 3).
  for (int row = 1; row <= 25; ++row) {
    if (row == 3 || row == 5) continue;
    // Each row is 160 bytes, a character and an attribute for each of 80 cells, so row 6 starts at
    // byte 800.
    const auto from = static_cast<std::ptrdiff_t>((row - 1) * 160);
    EXPECT_TRUE(std::equal(before.begin() + from, before.begin() + from + 160, machine.screen.begin() + from)) << row;
  }
}

TEST_F(ShellScreen, AnEmptyListStartsNothingAndIgnoresMoves) {
  auto& shell = Start();
  // Moves, letter search, Enter, Alt+E, Space and a digit are all tried on an empty list.
  Keys({Ext(kDown), Ext(kEnd), Ext(kPgDn), Key('A'), Key('\r'), Ext(kAltE), Key(' '), Key('3')});
  EXPECT_TRUE(machine.launches.empty());
  EXPECT_EQ(shell.current(), 0u);
  EXPECT_EQ(ListRow(7), std::string(34, ' '));
}

// Names with shell characters reach the editor unchanged, each as a single argument.
TEST_F(ShellScreen, HostileNamesReachTheEditorWholeAsOneArgument) {
  Write("x;touch PWNED.snd", "x");
  Write("$(touch PWNED2).SND", "x");
  Write("a\\b.snd", "x");  // the editor would read "\" as a directory: not listed
  auto& shell = Start();
  ASSERT_EQ(shell.list().size(), 2u);
  // The list is sorted, so "$(" comes before "x;". Enter plays the first entry, and Down and Alt+E
  // edit the second.
  Keys({Key('\r'), Ext(kDown), Ext(kAltE)});
  ASSERT_EQ(machine.launches.size(), 2u);
  EXPECT_EQ(machine.launches[0].args[0], "$(touch PWNED2).SND");
  EXPECT_EQ(machine.launches[1].args[0], "x;touch PWNED.snd");
  // A name longer than 12 characters is shown as its first 11 plus "~", padded to 15 columns.
  EXPECT_EQ(ListRow(8), "x;touch PWN~   " + ListRow(8).substr(15));
}

TEST_F(ShellScreen, EscEndsTheShellAndGivesTheStartScreenBack) {
  std::filesystem::create_directory("snd");
  Write("vantov.def", "SOUNDS=snd\r\n");
  // Each byte gets the low 8 bits of i × 7, so any cell left wrong by Exit shows up in the
  // comparison.
  for (std::size_t i = 0; i < kScreenBytes; ++i) machine.screen[i] = static_cast<std::uint8_t>(i * 7);
  const auto dos_screen = machine.screen;
  machine.cursor_row = 17;
  auto& shell = Start();
  EXPECT_EQ(vantov::CurrentDirectory(), dir_.string() + "/snd");
  // Keys returns false once HandleKey reports that the shell is ending.
  EXPECT_FALSE(Keys({Key(0x1B)}));
  // Exit puts back the screen, the cursor row and shape, and the directory that were in place
  // before Start.
  shell.Exit();
  EXPECT_EQ(machine.screen, dos_screen);
  EXPECT_EQ(machine.cursor_row, 17);
  EXPECT_EQ(machine.cursor_column, 1);
  EXPECT_EQ(machine.cursor_start, 6);  // the normal cursor shape
  EXPECT_EQ(vantov::CurrentDirectory(), dir_.string());
}

TEST_F(ShellScreen, AltBracketEndsTheShellToo) {
  Start();
  // The extended key with code 1Bh ends the shell too.
  EXPECT_FALSE(Keys({Ext(0x1B)}));
}

TEST_F(ShellScreen, WithoutTheEditorTheShellSaysSoAndTouchesNothing) {
  std::filesystem::remove("tov");
  for (std::size_t i = 0; i < kScreenBytes; ++i) machine.screen[i] = 0x55;
  const auto before = machine.screen;
  // The failure message goes to the console, the screen is left as it was, and the return value is
  // still 0.
  EXPECT_EQ(vantov::RunVantov(machine, {"", ""}), 0);
  EXPECT_EQ(machine.console,
            "\r\nProgram Initialization Failure.\r\n"
            "Unable to Locate TOV.EXE on your current path specification.\r\n"
            "Place TOV.EXE on your path specification and try again.\r\n");
  EXPECT_EQ(machine.screen, before);
}

TEST_F(ShellScreen, TheEditorIsFoundBesideTheShellThenAlongPath) {
  std::filesystem::remove("tov");
  std::filesystem::create_directories("bin");
  std::filesystem::create_directories("path1");
  std::filesystem::create_directories("path2");
  Write("path2/tov", "#!/bin/sh\n");
  std::filesystem::permissions("path2/tov", std::filesystem::perms::owner_all);
  // A file named tov without execute permission is passed over.
  Write("path1/tov", "not executable");
  const std::string path = dir_.string() + "/path1:" + dir_.string() + "/path2";
  // Without a tov in the current directory or beside the program, the first executable one along
  // the path is used.
  EXPECT_EQ(vantov::FindEditor({path, dir_.string() + "/bin/vantov"}), dir_.string() + "/path2/tov");
  Write("bin/tov", "#!/bin/sh\n");
  std::filesystem::permissions("bin/tov", std::filesystem::perms::owner_all);
  // A tov beside the program comes before one found along the path.
  EXPECT_EQ(vantov::FindEditor({path, dir_.string() + "/bin/vantov"}), dir_.string() + "/bin/tov");
  Write("tov", "#!/bin/sh\n");
  std::filesystem::permissions("tov", std::filesystem::perms::owner_all);
  // A tov in the current directory comes before both of the others.
  EXPECT_EQ(vantov::FindEditor({path, dir_.string() + "/bin/vantov"}), dir_.string() + "/tov");
}

TEST_F(ShellScreen, DataFilesAreFoundInTheCurrentDirectoryThenAlongPath) {
  std::filesystem::create_directories("p");
  Write("p/vantov.dat", "");
  Write("p/vantov.def", "PORT=4\r\n");
  // A path entry that does not exist is skipped, and both files are found in the next entry.
  const auto files = vantov::LocateShellFiles({"/nonexistent:" + dir_.string() + "/p", ""});
  ASSERT_TRUE(files);
  EXPECT_EQ(files->description_path, dir_.string() + "/p/vantov.dat");
  EXPECT_EQ(files->defaults_path, dir_.string() + "/p/vantov.def");
  EXPECT_TRUE(files->defaults_found);
  Write("VANTOV.DAT", "");
  // A description file in the current directory comes before one found along the path, even when
  // its name is upper case.
  EXPECT_EQ(vantov::LocateShellFiles({dir_.string() + "/p", ""})->description_path, dir_.string() + "/VANTOV.DAT");
  const auto none = vantov::LocateShellFiles({"", ""});
  // When no defaults file is found, its path still names the current directory, and defaults_found
  // is false.
  EXPECT_EQ(none->defaults_path, dir_.string() + "/vantov.def");
  EXPECT_FALSE(none->defaults_found);
}

}  // namespace
}  // namespace shell_test
