// The bundled example samples: the generator makes exactly the committed
// files, and each loads with the layout it was written in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/model.hpp"
#include "editor/files/loader.hpp"
#include "pc/pc.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/test_host.hpp"

namespace {

using testing_support::ReadFileBytes;

// Seven files the generator writes into the temporary directory: the six sounds whose layouts are
// checked below and vantov.dat, the description file whose lines must name them.
const std::vector<std::string> kGenerated = {"DEMO.SND", "DRUM.SND", "SYNTH.SND", "SWEEP.SND",
                                             "BELL.SND", "ZAP.SND",  "vantov.dat"};

// The trailing slash lets a bare file name be appended directly.
std::string Examples() { return std::string(TOV_SOURCE_DIR) + "/examples/"; }

TEST(Examples, GeneratorReproducesTheCommittedFiles) {
  testing_support::TempDir dir;
  // Runs the built samplegen with the temporary directory as its only argument; a nonzero exit
  // fails the test and shows what it wrote to stderr.
  const auto r = testing_support::Run({std::string(TOV_BUILD_DIR) + "/tools/samplegen/samplegen", {dir.path()}, {}, "", ""});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const std::string& name : kGenerated) {
    const std::string made = ReadFileBytes(dir.path() + "/" + name);
    EXPECT_FALSE(made.empty()) << name;
    // The emptiness check above keeps an empty output from passing against an equally empty
    // committed file.
    EXPECT_TRUE(made == ReadFileBytes(Examples() + name)) << name << " differs from the generator's output";
  }
}

TEST(Examples, EachLoadsInItsLayout) {
  struct Case {
    std::string name;
    std::int32_t length;
    std::uint16_t rate;
    std::uint16_t flags;
    std::uint16_t loop_begin, loop_end;
  };
  // Loop 0 to 1 is what the loader reports when a file carries no loop.
  const std::vector<Case> cases = {
      {"DEMO.SND", 13200, 11000, 0, 0, 1},
      {"DRUM.SND", 4400, 11000, 0, 0, 1},
      {"SYNTH.SND", 4000, 11000, 0x81, 2000, 3000},
      {"SWEEP.SND", 9000, 9000, 0x80, 0, 1},
      {"BELL.SND", 12001, 8000, 0, 0, 1},  // the data and the terminator block
      {"ZAP.SND", 3000, 8281, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestHost host;
    pc::Pc pc(host);
    tov::SampleSlot slot;
    ASSERT_EQ(tov::LoadSampleFile(pc, Examples() + c.name, 0x2000, tov::kMemoryTop, slot), tov::LoadResult::Loaded);
    EXPECT_EQ(slot.length, c.length);
    EXPECT_EQ(slot.rate, c.rate);
    EXPECT_EQ(slot.flags, c.flags);
    EXPECT_EQ(slot.loop_begin, c.loop_begin);
    EXPECT_EQ(slot.loop_end, c.loop_end);
  }
}

TEST(Examples, DescriptionFileNamesEverySound) {
  const std::string dat = ReadFileBytes(Examples() + "vantov.dat");
  std::size_t lines = 0;
  // Walks the file line by line on CR LF; a last line without CR LF fails the assertion rather
  // than being read.
  for (std::size_t start = 0; start < dat.size();) {
    const std::size_t end = dat.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);  // every line ends in CR LF
    const std::string line = dat.substr(start, end - start);
    // The sound's file name is the text up to the first space.
    const std::string name = line.substr(0, line.find(' '));
    EXPECT_TRUE(std::filesystem::exists(Examples() + name)) << name;
    const std::size_t semicolon = line.rfind(';');
    ASSERT_NE(semicolon, std::string::npos);
    EXPECT_EQ(line[semicolon - 1], ' ');  // one separator between the rate and ";"
    // Counts the characters after ";" and the one that follows it, so the comment text is at most
    // 34 characters long.
    EXPECT_LE(line.size() - semicolon - 2, 34u);
    ++lines;
    start = end + 2;
  }
  // One line for each of the six sounds.
  EXPECT_EQ(lines, 6u);
}

}  // namespace
