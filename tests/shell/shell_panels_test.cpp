// The shell's own panels: SETUP, the error panel, ABOUT and PROGID.
#include <gtest/gtest.h>

#include "shell/dos_files.hpp"
#include "shell/panels.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace shell_test {
namespace {

// Unlike the fixture's Keys, these helpers keep calling HandleKey until the queue is empty and
// ignore what it returns. They also queue every key before handling starts, so the panel's own
// line inputs read their field keys from the same queue.
class ShellPanels : public ShellFixture {
 protected:
  // Highlights SETUP (five steps left from INTSPEAKER... or Space five times) and presses Enter.
  void RunSetup(std::initializer_list<std::uint16_t> field_keys) {
    // Each Space moves the highlight one command to the right, so five of them take it from
    // INTSPEAKER (1) to SETUP (6). Enter then runs SETUP, which reads the field keys queued behind
    // it.
    machine.Type({Key(' '), Key(' '), Key(' '), Key(' '), Key(' '), Key('\r')});
    RunSetupFields(field_keys);
  }
  void RunSetupFields(std::initializer_list<std::uint16_t> field_keys) {
    // Queued all at once, the field keys are mostly used up inside the single HandleKey that
    // handles Enter. The loop then handles only the keys that SETUP left behind.
    machine.Type(field_keys);
    while (!machine.keys.empty()) {
      shell_->HandleKey();
      shell_->Redraw();
    }
  }
};

// With no defaults file, SETUP starts from PORT 1, the start directory and volume 255, and writes
// them back on Enter.
TEST_F(ShellPanels, SetupShowsItsFieldsAndWritesTheDefaultsFile) {
  Write("A.SND", "x");
  std::vector<std::string> port_row;
  auto& shell = Start();
  // The hook records the rows only at the first key read after the SETUP title appears. At that
  // point '3' has not been typed yet, so the port field still shows 1.
  machine.on_read_key = [&] {
    if (port_row.empty() && machine.Text(42, 5, 22) == "SETUP USER ENVIRONMENT") {
      port_row.push_back(machine.Text(43, 13, 28));
      port_row.push_back(machine.Text(48, 9, 25));
    }
  };
  // '3' is the first key, so it replaces the port text. The three Enters accept the port, the
  // directory and the volume in that order.
  RunSetup({Key('3'), Key('\r'), Key('\r'), Key('\r')});
  ASSERT_EQ(port_row.size(), 2u);
  EXPECT_EQ(port_row[0], "External Device [LPT1:] : 1 ");
  EXPECT_EQ(port_row[1], "Enter New User Parameters");
  // Lines end in CR LF. SOUNDS holds the absolute start directory, because nothing relative was
  // ever given.
  EXPECT_EQ(vantov::ReadWholeFile(dir_.string() + "/vantov.def"),
            "PORT=3\r\nSOUNDS=" + dir_.string() + "\r\nVOLUME=255\r\n");
  EXPECT_EQ(shell.commands()[2].name, "XTRNPORT3");
  // Column 32 of row 24 is where the third command name starts, so the command row was drawn again
  // with the new port.
  EXPECT_EQ(machine.Text(32, 24, 9), "XTRNPORT3");
  EXPECT_EQ(shell.settings().port, 3);
  // The list read after SETUP still holds A.SND from the start directory.
  EXPECT_EQ(shell.list().size(), 1u);
}

TEST_F(ShellPanels, SetupRefusesVolumesOutside1To255AndKeepsLeadingZeros) {
  auto& shell = Start();
  int volume_prompts = 0;
  // The volume field starts at column 59 and is three cells wide. A cursor at column 62 with "255"
  // shown means the field is offered afresh with the stored volume and nothing typed yet.
  machine.on_read_key = [&] {
    if (machine.cursor_row == 17 && machine.cursor_column == 62 && machine.Text(59, 17, 3) == "255") ++volume_prompts;
  };
  // After two Enters for the port and the directory, the volume field gets 0, 256, 999 and an
  // empty field (Ctrl+Z). Each of these is refused before "007" is accepted.
  RunSetup({Key('\r'), Key('\r'), Key('0'), Key('\r'), Key('2'), Key('5'), Key('6'), Key('\r'), Key('9'), Key('9'),
            Key('9'), Key('\r'), Key(0x1A), Key('\r'), Key('0'), Key('0'), Key('7'), Key('\r')});
  EXPECT_EQ(volume_prompts, 5);  // the first and four refusals, each with the stored volume
  EXPECT_EQ(shell.settings().volume, 7);
  // The settings hold the number 7, but the file keeps the text as typed, with its leading zeros.
  EXPECT_EQ(*vantov::ReadWholeFile(dir_.string() + "/vantov.def"),
            "PORT=1\r\nSOUNDS=" + dir_.string() + "\r\nVOLUME=007\r\n");
}

TEST_F(ShellPanels, ALongDirectoryIsShownCutAndKeptWholeByEnter) {
  const std::string long_dir = dir_.string() + "/a_directory_with_a_long_name";
  std::filesystem::create_directories(long_dir);
  Write("vantov.def", "SOUNDS=" + long_dir + "\r\n");
  auto& shell = Start();
  std::string field;
  // The field is read at the first key read in row 15, which is the directory field. Its 24 cells
  // hold the start of the path, and column 78 after the field stays blank.
  machine.on_read_key = [&] {
    if (machine.cursor_row == 15 && field.empty()) field = machine.Text(54, 15, 25);
  };
  RunSetup({Key('\r'), Key('\r'), Key('\r')});
  EXPECT_EQ(field, long_dir.substr(0, 24) + " ");
  // The file gets the whole path, not the 24 characters that were shown.
  EXPECT_EQ(*vantov::ReadWholeFile(dir_.string() + "/vantov.def"),
            "PORT=1\r\nSOUNDS=" + long_dir + "\r\nVOLUME=255\r\n");
  EXPECT_EQ(shell.settings().sound_directory, vantov::UpperCaseAscii(long_dir));
  // The settings are upper-cased, yet the directory entered still has its real case on disk.
  EXPECT_EQ(vantov::CurrentDirectory(), long_dir);
}

TEST_F(ShellPanels, EscInTheLastFieldChangesNothing) {
  Start();
  // Keys only moves the highlight here, so the snapshot is the main screen with SETUP highlighted
  // and not yet run.
  Keys({Key(' '), Key(' '), Key(' '), Key(' '), Key(' ')});
  const auto before = machine.screen;
  auto& shell = *shell_;
  machine.Type({Key('\r')});
  // The port gets '4', the directory is emptied and given '/', and Esc in the volume field then
  // drops both of those edits.
  RunSetupFields({Key('4'), Key('\r'), Key(0x1A), Key('/'), Key('\r'), Key(0x1B)});
  EXPECT_EQ(shell.settings().port, 1);
  // The directory is upper-cased after SETUP whichever way it ended; it
  // stays the same directory.
  EXPECT_EQ(shell.settings().sound_directory, vantov::UpperCaseAscii(dir_.string()));
  EXPECT_EQ(vantov::CurrentDirectory(), dir_.string());
  // No defaults file existed before, and an aborted SETUP does not create one.
  EXPECT_FALSE(std::filesystem::exists("vantov.def"));
  EXPECT_EQ(shell.commands()[2].name, "XTRNPORT1");
  EXPECT_EQ(machine.screen, before);  // the main screen came back as it was
}

TEST_F(ShellPanels, SetupWritesTheDefaultsFileWhereItWasFoundAndUpperCaseStaysReachable) {
  std::filesystem::create_directories("conf");
  std::filesystem::create_directories("Sounds/Low");
  Write("Sounds/Low/a.snd", "x");
  Write("conf/vantov.def", "VOLUME=90\r\n");
  // The first member is searched like a path list, so the defaults file is found in conf. The
  // second member is left empty.
  auto& shell = Start({dir_.string() + "/conf", ""});
  // A new directory, relative to the start directory.
  machine.Type({});
  // Enter keeps port 1. 'S' is the first key in the directory field, so it replaces the text with
  // the typed "Sounds/Low", and the last Enter keeps volume 90.
  RunSetup({Key('\r'), Key('S'), Key('o'), Key('u'), Key('n'), Key('d'), Key('s'), Key('/'), Key('L'), Key('o'),
            Key('w'), Key('\r'), Key('\r')});
  // The file is written back where it was found. The directory stays relative, as typed, and the
  // volume 90 read from it is kept.
  EXPECT_EQ(*vantov::ReadWholeFile(dir_.string() + "/conf/vantov.def"),
            "PORT=1\r\nSOUNDS=Sounds/Low\r\nVOLUME=90\r\n");
  // In the settings the relative directory is taken against the start directory and then
  // upper-cased.
  EXPECT_EQ(shell.settings().sound_directory, vantov::UpperCaseAscii(dir_.string() + "/Sounds/Low"));
  // The upper-cased directory is still entered, each part matched without regard to case.
  EXPECT_EQ(vantov::CurrentDirectory(), dir_.string() + "/Sounds/Low");
  ASSERT_EQ(shell.list().size(), 1u);
  // The list shows the file name in its case on disk.
  EXPECT_EQ(shell.list()[0].file_name, "a.snd");
  // The REREAD description uses the upper-cased path cut to its first 50 characters.
  EXPECT_EQ(shell.commands()[3].description,
            "Read Directory (" + vantov::UpperCaseAscii(dir_.string() + "/Sounds/Low").substr(0, 50) + ")");
}

TEST_F(ShellPanels, AnUnreachableDirectoryShowsTheErrorPanelOnReread) {
  std::filesystem::create_directories("gone");
  // At Start the directory "gone" exists, so the shell enters it. It is removed only afterwards,
  // while it is the current directory.
  Write("vantov.def", "SOUNDS=" + dir_.string() + "/gone\r\n");
  Write("A.SND", "x");
  auto& shell = Start();
  std::filesystem::remove(dir_ / "gone");
  std::vector<std::string> shown;
  machine.on_read_key = [&] {
    if (machine.Text(54, 10, 13) == "SYSTEM ERROR!") {
      shown = {machine.Text(50, 11, 21), machine.Text(46, 13, 28)};
    }
  };
  // Three Spaces move the highlight from 1 to REREAD (4), and Enter runs it. The error panel then
  // waits for a key, and Down is that key.
  Keys({Key(' '), Key(' '), Key(' '), Key('\r'), Ext(kDown)});  // Down is taken by the error panel
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Unable to access path");
  EXPECT_EQ(shown[1], "Press any key to clear error");
  EXPECT_EQ(machine.beeps(), 2);
  // Rereading the removed directory finds nothing, so the list is empty even though A.SND sits in
  // the start directory.
  EXPECT_EQ(shell.list().size(), 0u);  // the sound directory stayed current: it is gone
}

TEST_F(ShellPanels, ErrorPanelForKnownAndUnknownCodes) {
  vantov::Console console(machine);
  // The panel waits for a key, so one is queued before it is shown.
  machine.Type({Key('x')});
  vantov::ErrorScreen(console, 3);
  EXPECT_EQ(machine.Text(54, 10, 13), "SYSTEM ERROR!");
  EXPECT_EQ(machine.Attribute(54, 10), 0x1E);
  // The known message for code 3 is drawn with a blank on each side.
  EXPECT_EQ(machine.Text(49, 11, 23), " Unable to access path ");
  EXPECT_EQ(machine.Text(46, 13, 28), "Press any key to clear error");
  EXPECT_EQ(machine.beeps(), 2);
  // Four tones are recorded for the two beeps, alternating 528 and 440, each with 100.
  EXPECT_EQ(machine.tones, (std::vector<std::pair<int, int>>{{528, 100}, {440, 100}, {528, 100}, {440, 100}}));

  machine.Type({Ext(kDown)});  // an extended key is taken whole
  vantov::ErrorScreen(console, 18);
  // An unknown code gets a generated message. The prompt then sits in row 12 instead of row 13.
  EXPECT_EQ(machine.Text(43, 11, 24), "Error Code 18 is unknown");
  EXPECT_EQ(machine.Text(46, 12, 28), "Press any key to clear error");
  EXPECT_TRUE(machine.keys.empty());
  EXPECT_EQ(vantov::DosErrorMessage(5), "File/Directory access denied");
  // Codes 252 and 255 also have their own messages, as does the ordinary code 5.
  EXPECT_EQ(vantov::DosErrorMessage(252), "Unable to Add Double-Dots (..)");
  EXPECT_EQ(vantov::DosErrorMessage(255), "Drive request failure");
}

TEST_F(ShellPanels, AboutRunsItsMarqueeAndLeavesWithoutATraceOfTheKey) {
  auto& shell = Start();
  std::vector<std::string> about;
  // With 40 idle polls for each key, the panel's wait loop runs long enough for the marquee to
  // move.
  machine.idle_polls_per_key = 40;
  machine.on_read_key = [&] {
    if (machine.Text(42, 5, 19) == "ABOUT THIS SOFTWARE") {
      about = {machine.Text(43, 8, 28), machine.Text(43, 14, 18), machine.Text(43, 20, 35)};
    }
  };
  // Alt+A opens ABOUT and Up closes it. Space is queued only to show that the panel does not take
  // a second key.
  machine.Type({Ext(kAltA), Ext(kUp), Key(' ')});
  shell.HandleKey();
  // Alt+A also moves the command highlight to ABOUT (8), where it stays after the panel closes.
  EXPECT_EQ(shell.selected(), 8);
  ASSERT_EQ(about.size(), 3u);
  EXPECT_EQ(about[0], "VANTELO FOR TOV VERSION 1.06");
  EXPECT_EQ(about[1], "TOVARO VERSION 1.0");
  // The marquee has moved on from where it starts: the clock's first characters.
  EXPECT_NE(about[2].substr(0, 5), "Jan. ");
  EXPECT_NE(about[2].find("Tovaro"), std::string::npos);
  EXPECT_EQ(machine.keys.size(), 1u);  // Up was taken by the panel, both bytes
  // The Up that closed the panel did not move the list position.
  EXPECT_EQ(shell.current(), 0u);
  EXPECT_EQ(machine.Text(43, 8, 22), "To Select a SoundFile:");  // the main screen is back
}

TEST_F(ShellPanels, ProgramIdShowsRevisionSizeAndSums) {
  // An empty file with this stamp has the seed 6785h, the same value ProgIdSeed(0, kStamp) gives
  // in the ProgID tests.
  Write("vantov.dat", "");
  Stamp("vantov.dat", 1991, 6, 5, 10, 6, 0);
  // Ten bytes of 100 with the same stamp give 6F5F-772F, traced in the ProgID tests: 678Fh + 2000
  // and 678Fh + 4000.
  Write("vantov", std::string(10, static_cast<char>(100)));
  Stamp("vantov", 1991, 6, 5, 10, 6, 0);
  std::filesystem::permissions("vantov", std::filesystem::perms::owner_read);  // read-only
  // The second member names the shell's own program, which becomes the VANTOV entry of the panel.
  auto& shell = Start({"", dir_.string() + "/vantov"});
  std::vector<std::string> rows;
  std::vector<std::uint8_t> heading_attributes;
  // The rows are captured again at every key read, so they hold the panel as it was while it
  // waited for 'x'.
  machine.on_read_key = [&] {
    rows.clear();
    for (int row = 5; row <= 22; ++row) rows.push_back(machine.Text(3, row, 77));
    heading_attributes = {machine.Attribute(3, 9), machine.Attribute(3, 10)};
  };
  machine.Type({Ext(kAltP), Key('x')});
  shell.HandleKey();
  ASSERT_EQ(rows.size(), 18u);
  // This strips trailing blanks. For an all-blank row, find_last_not_of gives npos, and npos + 1
  // wraps to 0, which empties the string.
  auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
  EXPECT_EQ(trimmed(rows[1]), "VANTELO for TOV Current System Checksums (KQ Validation Method)");
  EXPECT_EQ(trimmed(rows[2]), "(Do not use if checksums do not match master list)");
  // rows[i] is screen row i + 5, so this is row 9, whose heading attribute is checked below.
  EXPECT_EQ(trimmed(rows[4]), "VANTOV  (Using " + dir_.string() + "/vantov)");
  EXPECT_EQ(trimmed(rows[5]), "June 5, 1991 10:06:00 Revision");
  EXPECT_EQ(trimmed(rows[6]), "10 Bytes  Internal ProgID: 6F5F-772F");
  // The editor entry shows the tov that Start's environment found in the start directory.
  EXPECT_EQ(trimmed(rows[8]), "TOV      (Using " + dir_.string() + "/tov)");
  EXPECT_EQ(trimmed(rows[12]), "DATAFILE (Using " + dir_.string() + "/vantov.dat)");
  EXPECT_EQ(trimmed(rows[14]), "0 Bytes  Internal ProgID: 6785-6785 (Subject To Change)");
  EXPECT_EQ(trimmed(rows[16]), "Press any key to continue.");
  EXPECT_EQ(heading_attributes, (std::vector<std::uint8_t>{0x1E, 0x13}));
  // Reading the read-only program for its sums left it without owner write permission.
  EXPECT_EQ(std::filesystem::status("vantov").permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_EQ(machine.Text(43, 8, 22), "To Select a SoundFile:");  // the main screen is back
}

TEST_F(ShellPanels, ProgramIdWithoutADescriptionFileSaysSo) {
  auto& shell = Start({"", dir_.string() + "/tov"});
  std::vector<std::string> rows;
  machine.on_read_key = [&] {
    rows.clear();
    for (int row = 5; row <= 22; ++row) rows.push_back(machine.Text(3, row, 40));
  };
  machine.Type({Ext(kAltP), Key('x')});
  shell.HandleKey();
  ASSERT_EQ(rows.size(), 18u);
  // Without a description file, the DATAFILE line shows an empty path and the next row says the
  // file was not found.
  EXPECT_EQ(rows[12].substr(0, 17), "DATAFILE (Using )");
  EXPECT_EQ(rows[13].substr(0, 21), "Unable to locate file");
}

}  // namespace
}  // namespace shell_test
