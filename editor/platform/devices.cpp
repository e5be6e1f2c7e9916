/*
 * Forwards each device call to the emulated mouse driver or DOS, turning the raw answers into
 * booleans where needed.
 */
#include "devices.hpp"

#include "pc/pc.hpp"

namespace tov {

bool MouseReset(pc::Pc& pc) { return pc.mouse().Reset() == 0xFFFF; }

std::int16_t MouseMotionX(pc::Pc& pc) { return pc.mouse().ReadMotionX(); }

void Bell(pc::Pc& pc) { pc.dos().ConsoleChar(0x07); }

bool MultitaskerPresent(pc::Pc& pc) { return pc.dos().MultitaskerCheck() != 0xFF; }

}  // namespace tov
