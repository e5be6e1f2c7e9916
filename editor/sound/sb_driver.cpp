#include "sb_driver.hpp"

#include "playback.hpp"
#include "pc/pc.hpp"

namespace tov {

// Placeholders until the card model and the module exist: no card answers.
void SbDriver::InstallDriver(pc::Pc&, std::uint16_t segment) { segment_ = segment; }

std::uint8_t SbDriver::StartCard(pc::Pc&, SoundEngine& engine, std::uint16_t base_port, std::uint8_t) {
  engine.card_base_port = base_port;
  return 2;
}

void SbDriver::StopCard(pc::Pc&) {}

void SbDriver::RecordBlock(pc::Pc&, pc::FarPtr, std::uint32_t, std::uint16_t) {}

std::uint16_t SbDriver::Call(pc::Pc&, Registers) { return 0xFFFF; }

}  // namespace tov
