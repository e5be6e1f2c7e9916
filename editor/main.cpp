// tov, the sample editor.
#include "editor/core/startup.hpp"
#include "host/program.hpp"

int main(int argc, char** argv) {
  return host::RunProgram("tov", argc, argv, [](pc::Pc& pc, const std::vector<std::string>& args) {
    tov::RunTov(pc, args);
  });
}
