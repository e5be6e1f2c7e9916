// File > Load and File > Save on an editor of the test's own: the lower
// window after a load, the refusals, the overwrite question and a failed save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/prompt_answer.hpp"
#include "editor_fixture.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using editor_testing::EditorFixture;
using editor_testing::Ramp;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using tov::ActiveWindow;

std::string Bytes(std::size_t length, char value) { return std::string(length, value); }

struct FileCommands : EditorFixture {
  FileCommands() {
    PlaceSamples(Ramp(3000), Ramp(2000));
    config.default_directory = dir.path() + "/";
  }
  // A Load of `name` (typed as it stands) with the active window set by `window_keys`.
  void Load(const std::string& window_keys, const std::string& name) {
    Run(window_keys + " A-L \"" + name + "\" Enter Esc F E");
  }
  std::vector<std::uint8_t> LowerBytes() {
    auto b = heap.Bytes(1);
    return {b.begin(), b.end()};
  }
  TempDir dir;
};

TEST_F(FileCommands, LoadReplacesTheLowerSampleWhateverTheActiveWindow) {
  dir.Write("DRUM.SND", Bytes(1300, '\x11'));
  struct Case {
    const char* window_keys;
    ActiveWindow window;
  };
  for (const Case& c : {Case{"", ActiveWindow::Upper}, Case{"Space", ActiveWindow::Lower},
                        Case{"F10", ActiveWindow::Both}}) {
    SCOPED_TRACE(c.window_keys);
    PlaceSamples(Ramp(3000), Ramp(2000));
    heap.clip().length = 500;  // something in the paste buffer
    const tov::SampleSlot upper = heap.slot(0);
    Load(c.window_keys, "drum.snd");  // found in the default directory without regard to case
    EXPECT_EQ(state.active_window, c.window);
    EXPECT_EQ(heap.slot(1).name, "DRUM.SND    ");
    EXPECT_EQ(heap.slot(1).length, 1300);
    EXPECT_EQ(heap.slot(1).rate, 11000);
    EXPECT_EQ(heap.slot(1).segment, tov::NextParagraph(upper));  // loaded where the old lower sample was
    EXPECT_EQ(LowerBytes(), std::vector<std::uint8_t>(1300, 0x11));
    EXPECT_EQ(state.view[1].view_start, heap.slot(1).DataStart());
    EXPECT_EQ(state.view[1].zoom, 2);  // 1300 div 640
    EXPECT_EQ(heap.clip().length, 0);
    EXPECT_EQ(heap.clip().start.segment, tov::NextParagraph(heap.slot(1)));
    EXPECT_EQ(heap.slot(0).length, upper.length);
    EXPECT_EQ(state.view[0].zoom, 4);  // the upper window is not touched
    EXPECT_EQ(host.beeps, 0);
  }
}

TEST_F(FileCommands, LoadKeepsTheLoopPointsOfTheFileAndEmptiesTheBufferForAShorterSample) {
  // QMV, 9000 Hz, loop on and signed, loop 2..6.
  dir.Write("LOOP.QMV", std::string("QMV\x28\x23\x81\x00\x02\x00\x06\x00", 11) + Bytes(10, '\x05'));
  heap.clip().length = 700;
  Load("", "LOOP.QMV");
  const tov::SampleSlot& lower = heap.slot(1);
  EXPECT_EQ(lower.length, 10);
  EXPECT_EQ(lower.rate, 9000);
  EXPECT_EQ(lower.flags, 0x81);
  EXPECT_EQ(lower.loop_begin, 2);
  EXPECT_EQ(lower.loop_end, 6);
  EXPECT_EQ(state.view[1].zoom, 0);
  EXPECT_EQ(heap.clip().length, 0);
}

TEST_F(FileCommands, RefusedLoadsBeepAndChangeNothing) {
  // The lower sample ends 33 bytes below MemoryTop at the most.
  const std::uint32_t largest = editor_testing::kMemoryTop - heap.slot(1).DataStart() - 33;
  dir.Write("FITS", Bytes(largest, '\x22'));
  dir.Write("TOOBIG", Bytes(largest + 1, '\x22'));
  struct Case {
    const char* name;
    int beeps;
  };
  for (const Case& c : {Case{"TOOBIG", 1}, Case{"MISSING", 1}, Case{"", 0}}) {
    SCOPED_TRACE(c.name);
    PlaceSamples(Ramp(3000), Ramp(2000));
    heap.clip().length = 500;
    host.beeps = 0;
    Load("", c.name);
    EXPECT_EQ(host.beeps, c.beeps);
    EXPECT_EQ(heap.slot(1).name, "LOWER.SND   ");
    EXPECT_EQ(LowerBytes(), Ramp(2000));
    EXPECT_EQ(heap.clip().length, 500);
  }
  Load("", "FITS");
  EXPECT_EQ(heap.slot(1).length, static_cast<std::int32_t>(largest));
}

TEST_F(FileCommands, LoadOfAFileFromANewerVersionShowsAMessageAndKeepsBothSamples) {
  dir.Write("NEWER.QMV", std::string("QMV\xF8\x2A\x02\x00", 7) + Bytes(100, '\x33'));
  // The message box takes the Space (ignored) and the Esc; the editor goes on.
  Run("A-L \"NEWER.QMV\" Enter Space Esc F E");
  EXPECT_EQ(state.active_window, ActiveWindow::Upper);
  EXPECT_EQ(heap.slot(1).name, "LOWER.SND   ");
  EXPECT_EQ(heap.slot(1).rate, 8000);
  EXPECT_EQ(LowerBytes(), Ramp(2000));
}

TEST_F(FileCommands, SaveAsksBeforeItOverwritesAndNWritesNothing) {
  const std::string old_bytes = "not a sample";
  const std::string path = dir.Write("lower.snd", old_bytes);
  // The default answer is the slot's name, found here without regard to case.
  Run("Space F S Enter N Esc F E");
  EXPECT_EQ(ReadFileBytes(path), old_bytes);
  Run("Space F S Enter Esc Esc F E");
  EXPECT_EQ(ReadFileBytes(path), old_bytes);
  Run("Space F S Enter Y Esc F E");
  EXPECT_EQ(ReadFileBytes(path).size(), 7u + 2000u);  // QMV header, then the bytes
  EXPECT_EQ(host.beeps, 0);
}

TEST_F(FileCommands, SaveKeepsTheLettersAsTypedAndEscWritesNothing) {
  Run("F S Esc Esc F S Bksp Bksp Bksp Bksp Bksp Bksp Bksp Bksp Bksp \"Up.wav\" Enter Esc F E");
  EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "Up.wav");
  EXPECT_EQ(ReadFileBytes(dir.path() + "/Up.wav").substr(0, 4), "RIFF");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(FileCommands, FailedSaveShowsWhyAndLeavesTheFile) {
  const std::string old_bytes = "keep me";
  const std::string path = dir.Write("UPPER.SND", old_bytes);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Stop while the message box waits for its key.
  host.SetScript("F S Enter Y");
  EXPECT_THROW(tov::RunEditor(session), pc::ProgramExit);
  const std::string message = "Can't save: the file is write-protected.";
  const tov::PromptGeometry box =
      tov::PromptGeometryFor(ActiveWindow::Upper, static_cast<int>(message.size()), 0);
  const std::uint8_t border = config.colour(tov::Colour::WindowBorder);
  EXPECT_EQ(Pixel(8 * box.left_column, box.text_row), border);
  EXPECT_EQ(Pixel(8 * (box.left_column + box.width_columns), box.text_row), border);
  EXPECT_EQ(ReadFileBytes(path), old_bytes);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(heap.slot(0).name, "UPPER.SND   ");
}

}  // namespace
