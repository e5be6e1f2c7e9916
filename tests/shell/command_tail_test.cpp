// The editor's command tails as text, and the argument vectors they become.
#include "shell/command_tail.hpp"

#include <gtest/gtest.h>

namespace vantov {
namespace {

using Args = std::vector<std::string>;

struct TailCase {
  const char* what;
  EditorCommand command;
  std::string tail;
  Args args;
};

// Each case checks the exact tail text, then that LaunchOf turns it into the given program path
// with the name and switches as separate arguments and output sent to null.
TEST(ShellCommandTail, EveryCommandAsTextAndAsArguments) {
  // Per the cases, the tail is " /c tov ", the name padded to 12 characters and a blank, then the
  // device switch (/I, /S or the port number), /P with the rate and /V with the volume, ending
  // with " > NUL".
  const TailCase cases[] = {
      {"Enter on INTSPEAKER, scanned A.SND", PlayCommandTail("A.SND", PlayDevice::kInternalSpeaker, 1, 11000, 255),
       " /c tov A.SND        /I /P11000 /V255 > NUL", {"A.SND", "/I", "/P11000", "/V255"}},
      {"Enter on SBLASTER, described at 8000", PlayCommandTail("BELL.SND", PlayDevice::kSoundBlaster, 1, 8000, 255),
       " /c tov BELL.SND     /S /P8000 /V255 > NUL", {"BELL.SND", "/S", "/P8000", "/V255"}},
      {"Enter on XTRNPORT2, rate 0", PlayCommandTail("X.SND", PlayDevice::kExternalPort, 2, 0, 100),
       " /c tov X.SND        /2 /P0 /V100 > NUL", {"X.SND", "/2", "/P0", "/V100"}},
      {"digit 1 on INTSPEAKER", QuickPlayCommandTail("A.SND", PlayDevice::kInternalSpeaker, 1, 5500, 255),
       " /c tov A.SND        /I /P5500 /V255 > NUL", {"A.SND", "/I", "/P5500", "/V255"}},
      {"digit 2 on SBLASTER", QuickPlayCommandTail("A.SND", PlayDevice::kSoundBlaster, 1, 7333, 7),
       " /c tov A.SND        /S /P7333 /V7 > NUL", {"A.SND", "/S", "/P7333", "/V7"}},
      {"digit 4 on XTRNPORT2", QuickPlayCommandTail("A.SND", PlayDevice::kExternalPort, 2, 22000, 255),
       " /c tov A.SND        /2 /P22000 /V255 > NUL", {"A.SND", "/2", "/P22000", "/V255"}},
      {"EDIT, colour", EditCommandTail("DRUM.SND", false, 255), " /c tov DRUM.SND     /V255 > NUL",
       {"DRUM.SND", "/V255"}},
      {"EDIT, monochrome", EditCommandTail("DRUM.SND", true, 80), " /c tov DRUM.SND     /M /V80 > NUL",
       {"DRUM.SND", "/M", "/V80"}},
      {"a name of 12 characters", EditCommandTail("ABCDEFGH.SND", false, 1), " /c tov ABCDEFGH.SND /V1 > NUL",
       {"ABCDEFGH.SND", "/V1"}},
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(c.command.tail, c.tail) << c.what;
    // The program path comes from the second argument, not from the "tov" inside the tail.
    const std::optional<ProgramLaunch> launch = LaunchOf(c.command, "/opt/tov");
    ASSERT_TRUE(launch) << c.what;
    EXPECT_EQ(launch->program, "/opt/tov");
    EXPECT_EQ(launch->args, c.args) << c.what;
    EXPECT_TRUE(launch->output_to_null) << c.what;
  }
}

TEST(ShellCommandTail, TheExampleTailHasEightBlanksAfterTheName) {
  const EditorCommand command = PlayCommandTail("A.SND", PlayDevice::kInternalSpeaker, 1, 11000, 255);
  // A 5-character name padded to 12 characters, plus the separating blank, gives eight blanks.
  EXPECT_EQ(command.tail, std::string(" /c tov ") + "A.SND" + std::string(8, ' ') + "/I" + " /P11000 /V" + "255" +
                              " > NUL");
}

// Names containing blanks, redirections or shell characters must stay exactly one argument, and
// names longer than 12 characters are neither cut nor padded away.
TEST(ShellCommandTail, AFileNameIsOneArgumentWhateverItHolds) {
  const struct {
    std::string name;
  } names[] = {{"x;touch PWNED.snd"}, {"$(touch PWNED2).SND"}, {"a b  c > NUL.snd"}, {"`rm -rf`.snd"},
               {"a very long file name of a sound.snd"}};
  for (const auto& n : names) {
    const EditorCommand command = QuickPlayCommandTail(n.name, PlayDevice::kSoundBlaster, 1, 22000, 255);
    // The name is never cut, whatever the length of the tail.
    EXPECT_NE(command.tail.find(n.name), std::string::npos);
    const std::optional<ProgramLaunch> launch = LaunchOf(command, "tov");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->args, (Args{n.name, "/S", "/P22000", "/V255"})) << n.name;
  }
}

TEST(ShellCommandTail, ATailThatIsNotTheShellsOwnStartsNothing) {
  // Neither a tail running something other than tov nor a tov tail with nothing in its name slot
  // yields a launch.
  EXPECT_FALSE(LaunchOf(EditorCommand{" /c del *.* > NUL", "A.SND"}, "tov"));
  EXPECT_FALSE(LaunchOf(EditorCommand{" /c tov  /V1 > NUL", ""}, "tov"));
}

}  // namespace
}  // namespace vantov
