// Starting another program through the DOS service: the argument vector
// arrives whole (no shell ever sees it), output can go to /dev/null, the
// environment is inherited, the exit code comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/child_program.hpp"
#include "pc/pc.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/test_host.hpp"

namespace {

namespace fs = std::filesystem;

// A host that starts programs as the real hosts do.
class StartingHost : public testing_support::TestHost {
 public:
  pc::ChildOutcome RunChildProgram(pc::Pc&, const pc::ChildProgram& program) override {
    return host::RunChildAndWait(program);
  }
};

class ProgramStartTest : public ::testing::Test {
 protected:
  ProgramStartTest() {
    // A stand-in program that records its arguments (one per line), where
    // its standard output and error go, and one variable of its environment.
    const fs::path script = dir_ / "recorder";
    std::ofstream(script) << "#!/bin/sh\n"
                             "cd \"$(dirname \"$0\")\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
                             "o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2)\n"
                             "printf '%s\\n' \"$o\" > fd1.txt; printf '%s\\n' \"$e\" > fd2.txt\n"
                             "printf '%s' \"$PROGRAM_START_MARK\" > env.txt\n"
                             "echo out; echo err >&2\n"
                             "exit 7\n";
    fs::permissions(script, fs::perms::owner_all);
    recorder_ = script.string();
    ::setenv("PROGRAM_START_MARK", "inherited", 1);
  }
  ~ProgramStartTest() override { ::unsetenv("PROGRAM_START_MARK"); }
  std::string Read(const char* name) { return testing_support::ReadTextFile(dir_ / name); }

  fs::path dir_ = testing_support::FreshDirectory("program_start");
  std::string recorder_;
  StartingHost host_;
  pc::Pc machine_{host_};
};

TEST_F(ProgramStartTest, HostileNamesArriveAsOneArgumentEachAndRunNothing) {
  const std::vector<std::string> args = {"x;touch PWNED.snd", "$(touch PWNED2).SND", "`touch PWNED3`", "a  b",
                                         "/I", "> NUL", "*"};
  const pc::DosResult r = machine_.dos().Execute(pc::ChildProgram{recorder_, args, true});
  ASSERT_FALSE(r.carry) << r.value;
  EXPECT_EQ(r.value, 7u);  // exit code 7, ended normally
  std::string expected;
  for (const std::string& a : args) expected += a + "\n";
  EXPECT_EQ(Read("args.txt"), expected);
  for (const char* made : {"PWNED", "PWNED.snd", "PWNED2", "PWNED3"}) {
    EXPECT_FALSE(fs::exists(dir_ / made)) << made;
    EXPECT_FALSE(fs::exists(fs::current_path() / made)) << made;
  }
  EXPECT_EQ(Read("env.txt"), "inherited");
}

TEST_F(ProgramStartTest, OutputGoesToDevNullOnlyWhenAsked) {
  ASSERT_FALSE(machine_.dos().Execute(pc::ChildProgram{recorder_, {}, true}).carry);
  EXPECT_EQ(Read("fd1.txt"), "/dev/null\n");
  EXPECT_EQ(Read("fd2.txt"), "/dev/null\n");
  ASSERT_FALSE(machine_.dos().Execute(pc::ChildProgram{recorder_, {}, false}).carry);
  EXPECT_NE(Read("fd1.txt"), "/dev/null\n");
}

TEST_F(ProgramStartTest, FailuresToStartAreDosErrors) {
  const fs::path not_executable = dir_ / "plain";
  std::ofstream(not_executable) << "#!/bin/sh\nexit 0\n";
  fs::permissions(not_executable, fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    std::string path;
    std::uint16_t error;
  } cases[] = {{(dir_ / "missing").string(), 2}, {not_executable.string(), 5}, {"", 2},
               {"recorder", 2}};  // a bare name is not looked for along PATH nor here
  for (const auto& c : cases) {
    const pc::DosResult r = machine_.dos().Execute(pc::ChildProgram{c.path, {}, true});
    EXPECT_TRUE(r.carry) << c.path;
    EXPECT_EQ(r.value, c.error) << c.path;
  }
  testing_support::TestHost no_start;
  pc::Pc plain(no_start);
  EXPECT_EQ(plain.dos().Execute(pc::ChildProgram{recorder_, {}, true}).value, 1u);
}

TEST_F(ProgramStartTest, EndBySignalIsReportedInTheHighByte) {
  const fs::path killer = dir_ / "killer";
  std::ofstream(killer) << "#!/bin/sh\nkill -TERM $$\n";
  fs::permissions(killer, fs::perms::owner_all);
  const pc::DosResult r = machine_.dos().Execute(pc::ChildProgram{killer.string(), {}, true});
  ASSERT_FALSE(r.carry);
  EXPECT_EQ(r.value >> 8, 1u);
}

}  // namespace
