// tov, the sample editor.
#include "editor/core/startup.hpp"
#include "host/program.hpp"

int main(int argc, char** argv) {
  // Closing its window types Esc (leaves a question box), then F1 and E
  // (File > Exit), so the editor ends as its user would end it.
  const host::ProgramInfo program{"tov", "TOV_", host::ScreenKind::kGraphics, "Esc F1 E"};
  return host::RunProgram(program, argc, argv, [](pc::Pc& pc, const std::vector<std::string>& args) {
    tov::RunTov(pc, args);
  });
}
