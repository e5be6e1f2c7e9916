#include "startup.hpp"

#include "editor/core/config_record.hpp"
#include "editor/platform/devices.hpp"
#include "editor/platform/keyboard.hpp"
#include "pc/pc.hpp"

namespace tov {

// First light: the keyboard unit and the mouse; the command line follows.
void RunTov(pc::Pc& pc, const std::vector<std::string>&) {
  KeyboardUnit keyboard(pc);
  MouseReset(pc);
  const ConfigRecord config = LoadConfigRecord();
  (void)config;
  pc.dos().PrintDollarString("\r\nTovaro\r\n$");
}

}  // namespace tov
