// Linux file names through the real program: names that code page 437 can
// spell and names it cannot are opened from the command line, and the slot
// shows them in 12 characters with a placeholder (■) for each character the
// character set lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/state_dump.hpp"

namespace {

using testing_support::JsonNumber;
using testing_support::JsonValues;
using testing_support::ReadFileBytes;

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A small 8-bit mono WAV file at 22050 Hz.
std::string Wav(const std::string& data) {
  const std::string fmt = "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(22050, 4) + Le(22050, 4) + Le(1, 2) + Le(8, 2);
  const std::string chunks = fmt + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

TEST(FileNames, NamesInAnyScriptOpenFromTheCommandLine) {
  struct Case {
    std::vector<std::string> files;      // created in the working directory, then named on the command line
    std::vector<std::string> slot_names;  // as the state dump shows them
  };
  const std::vector<Case> cases = {
      {{"caf\u00E9 \u00FC\u00DF\u00F1\u03A9.snd"}, {"CAF\u00C9 \u00DC\u00DF\u00D1\u03A9.SN"}},
      {{"\u20ACuro.snd", "a\u2014b \u03C9.snd"}, {"\u25A0URO.SND    ", "A\u25A0B \u25A0.SND   "}},
      {{"\u044F.snd", "\u65E5\u672C.wav"}, {"\u25A0.SND       ", "\u25A0\u25A0.WAV      "}},
      {{"\U0001F3B5 tune with a long name.snd"}, {"\u25A0 TUNE WITH "}},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    std::vector<std::string> args;
    for (const std::string& name : c.files) {
      dir.Write(name, name.ends_with(".wav") ? Wav("\x10\x20\x30") : name);
      args.push_back(name);
    }
    SCOPED_TRACE(c.files.front());
    const std::string dump = dir.path() + "/dump";
    const auto r = testing_support::RunTov(args, {{"TOV_DUMP", dump}, {"TOV_KEYS", "F E"}}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << r.out;
    const std::string state = ReadFileBytes(dump + "/state.json");
    const std::vector<std::string> names = JsonValues(state, "name");
    ASSERT_GE(names.size(), c.slot_names.size());
    for (std::size_t i = 0; i < c.slot_names.size(); ++i) EXPECT_EQ(names[i], "\"" + c.slot_names[i] + "\"");
    // The bytes are the file's: the name reached the file system unchanged.
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      if (c.files[i].ends_with(".wav")) {
        EXPECT_EQ(JsonNumber(state, "rate", i), 22050);
        EXPECT_EQ(ReadFileBytes(dump + "/slot" + std::to_string(i) + ".bin"), "\x10\x20\x30");
      } else {
        EXPECT_EQ(ReadFileBytes(dump + "/slot" + std::to_string(i) + ".bin"), c.files[i]);
      }
    }
  }
}

TEST(FileNames, PlayerModePlaysAWavFileWithSuchAName) {
  testing_support::TempDir dir;
  dir.Write("\u266B \u0436.wav", Wav(std::string(2000, '\x90')));
  const std::string dump = dir.path() + "/dump";
  const auto r = testing_support::RunTov({"\u266B \u0436.wav", "/P"}, {{"TOV_DUMP", dump}}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.out;
  const std::string state = ReadFileBytes(dump + "/state.json");
  // ♫ has a picture among the control codes, which names never use.
  EXPECT_EQ(JsonValues(state, "name").at(0), "\"\u25A0 \u25A0.WAV     \"");
  EXPECT_EQ(JsonNumber(state, "rate"), 22050);
}

}  // namespace
