// The editor's screen as tov shows it on the bundled examples, written by the
// headless host's screenshot step.
#include <gtest/gtest.h>

#include "golden.hpp"
#include "tests/support/run_program.hpp"

namespace {

TEST(EditorScreenProgram, MonochromeStartOnTwoExamples) {
  testing_support::TempDir dir;
  const std::string shot = dir.path() + "/start.png";
  const std::string examples = std::string(TOV_SOURCE_DIR) + "/examples/";
  const auto r = testing_support::RunTov({"DEMO.SND", "SWEEP.SND", "/M"}, {{"TOV_KEYS", "shot:" + shot + " F E"}},
                                         examples);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const host::RgbImage screen = editor_testing::ReadRgbPng(shot);
  editor_testing::ExpectImageMatchesGolden(screen, "program_start_mono");
}

}  // namespace
