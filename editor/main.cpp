// tov, the sample editor.
#include "editor/core/startup.hpp"
#include "host/info_option.hpp"
#include "host/program.hpp"

namespace {

constexpr host::ProgramUsage kUsage{
    "tov",
    "Usage: tov FILE [FILE2] [/I | /1../4 | /S] [/M] [/P[HZ]] [/VVOL]\n"
    "       tov --help | --version\n"
    "\n"
    "Tovaro, the sample editor: shows one or two 8-bit sound samples as\n"
    "waveforms, plays them, marks and zooms. FILE goes to the upper window,\n"
    "FILE2 to the lower one.\n"
    "\n"
    "  /I        play through the internal speaker\n"
    "  /1../4    play through a D/A converter on LPT1..LPT4\n"
    "  /S        play through the Sound Blaster\n"
    "  /M        EGA monochrome screen\n"
    "  /P[HZ]    only play FILE once (at HZ, 100..65000, instead of its own rate)\n"
    "  /VVOL     volume VOL, 1..250 (100 leaves the sound as it is)\n"
    "\n"
    "TOV_HOST=headless runs without a window or sound card. \"man tov\" tells\n"
    "the keys, the file layouts and the environment variables.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = host::AnswerInfoOption(argc, argv, kUsage)) return *status;
  // Closing its window types Esc (leaves a question box), then F1 and E
  // (File > Exit), so the editor ends as its user would end it.
  const host::ProgramInfo program{"tov", "TOV_", host::ScreenKind::kGraphics, "Esc F1 E"};
  return host::RunProgram(program, argc, argv, [](pc::Pc& pc, const std::vector<std::string>& args) {
    tov::RunTov(pc, args);
  });
}
