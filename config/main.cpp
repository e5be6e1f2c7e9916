// tovcfg, the patcher for the settings record inside tov's executable.
#include "config/patcher.hpp"
#include "host/program.hpp"

int main(int argc, char** argv) {
  return host::RunConsoleProgram("tovcfg", argc, argv,
                                 [](pc::Pc& pc, const std::vector<std::string>&) { tovcfg::RunTovCfg(pc); });
}
