// --help and --version of the programs: printed on standard output, exit
// status 0, and only as the first argument, so the DOS command line keeps
// every meaning it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using testing_support::RunTov;
using testing_support::TempDir;

struct InfoCase {
  std::string program;
  std::string option;
  std::string starts_with;
};

TEST(InfoOption, HelpAndVersionPrintAndEndWithZero) {
  const std::vector<InfoCase> cases = {
      {TOV_BINARY, "--help", "Usage: tov FILE [FILE2] [/I | /1../4 | /S] [/M] [/P[HZ]] [/VVOL]\n"},
      {TOV_BINARY, "--version", "tov 1.06 (Tovaro sample workshop)\n"},
      {TOVCFG_BINARY, "--help", "Usage: tovcfg [FILE]\n"},
      {TOVCFG_BINARY, "--version", "tovcfg 1.06 (Tovaro sample workshop)\n"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.program + " " + c.option);
    // No host, no display and no input are needed: the window host is the
    // default and would fail without a display if it were reached.
    const auto r = testing_support::Run({c.program, {c.option}, {{"TOV_HOST", std::nullopt}, {"DISPLAY", std::nullopt}}, "", ""});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out.starts_with(c.starts_with)) << r.out;
    EXPECT_EQ(r.err, "");
    if (c.option == "--version") {
      EXPECT_EQ(r.out, c.starts_with);
    }
  }
}

TEST(InfoOption, OnlyTheFirstArgumentIsLookedAt) {
  TempDir dir;
  dir.Write("DRUM", std::string(400, '\x80'));
  dir.Write("--help", std::string(400, '\x80'));
  // Later on the line, --help is a file name as DOS sees it.
  const auto later = RunTov({"DRUM", "--help", "/P"}, {}, dir.path());
  EXPECT_EQ(later.exit_code, 0) << later.out;
  EXPECT_EQ(later.out, "");
  EXPECT_EQ(RunTov({"DRUM", "--nosuch", "/P"}, {}, dir.path()).exit_code, 4);
  // A file of that name is reached with a directory in front of it.
  const auto named = RunTov({"./--help", "/P"}, {}, dir.path());
  EXPECT_EQ(named.exit_code, 0) << named.out;
  EXPECT_EQ(named.out, "");
}

}  // namespace
