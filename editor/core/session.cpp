/*
 * Binds a session to one machine: the keyboard unit and the heap both work on that machine, and
 * its memory holds the heap.
 */
#include "session.hpp"

#include "pc/pc.hpp"

namespace tov {

Session::Session(pc::Pc& machine) : pc(machine), keyboard(machine), heap(machine.memory()) {}

Session::Session(pc::Pc& machine, std::uint32_t heap_origin, std::uint32_t memory_top)
    : pc(machine), keyboard(machine), heap(machine.memory(), heap_origin, memory_top) {}

}  // namespace tov
