#pragma once
// Mouse driver calls, the console beep and the multitasker test.
#include <cstdint>

namespace pc {
class Pc;
}

namespace tov {

// INT 33h AX=0000h: true when a mouse driver is installed.
bool MouseReset(pc::Pc& pc);
// INT 33h AX=000Bh: horizontal mickeys since the previous read.
std::int16_t MouseMotionX(pc::Pc& pc);
// The BEL character through DOS direct console output: one beep.
void Bell(pc::Pc& pc);
// True when a multitasker answers its installation check.
bool MultitaskerPresent(pc::Pc& pc);

}  // namespace tov
