#pragma once
// The PC's fixed hardware facts in one place: I/O ports, interrupt vectors,
// BIOS data area addresses and video modes. The devices of this folder, the
// programs and their tests all take them from here.
#include <cstdint>

namespace pc {

// 8259 interrupt controller.
inline constexpr std::uint16_t kPicCommandPort = 0x20;
inline constexpr std::uint16_t kPicMaskPort = 0x21;
inline constexpr std::uint8_t kEndOfInterrupt = 0x20;  // non-specific EOI command
inline constexpr std::uint8_t kIrqVectorBase = 0x08;   // IRQ 0..7 -> INT 08h..0Fh

// 8253/8254 timer, the speaker gate (port B) and the keyboard controller.
inline constexpr std::uint16_t kTimerChannel0Port = 0x40;
inline constexpr std::uint16_t kTimerChannel2Port = 0x42;
inline constexpr std::uint16_t kTimerControlPort = 0x43;
inline constexpr std::uint16_t kKeyboardDataPort = 0x60;
inline constexpr std::uint16_t kPortB = 0x61;

// 8237 DMA controller, channel 1 (the Sound Blaster's).
inline constexpr std::uint16_t kDmaChannel1AddressPort = 0x02;
inline constexpr std::uint16_t kDmaChannel1CountPort = 0x03;
inline constexpr std::uint16_t kDmaMaskPort = 0x0A;
inline constexpr std::uint16_t kDmaModePort = 0x0B;
inline constexpr std::uint16_t kDmaFlipFlopPort = 0x0C;
inline constexpr std::uint16_t kDmaChannel1PagePort = 0x83;

// Sound Blaster DSP ports, from the card's base port.
inline constexpr std::uint16_t kDspResetOffset = 0x06;
inline constexpr std::uint16_t kDspReadDataOffset = 0x0A;
inline constexpr std::uint16_t kDspWriteOffset = 0x0C;
inline constexpr std::uint16_t kDspReadStatusOffset = 0x0E;

// Interrupt vectors.
inline constexpr std::uint8_t kTimerVector = 0x08;
inline constexpr std::uint8_t kKeyboardVector = 0x09;
inline constexpr std::uint8_t kCtrlBreakVector = 0x1B;

// BIOS data area: the printer port table (LPT1..LPT4, one word each).
inline constexpr std::uint32_t kPrinterPortTable = 0x408;

// EGA adapter: sequencer and graphics controller index ports (the data
// ports follow them), and the graphics window in memory.
inline constexpr std::uint16_t kEgaSequencerIndexPort = 0x3C4;
inline constexpr std::uint16_t kEgaGraphicsIndexPort = 0x3CE;
inline constexpr std::uint32_t kEgaVideoMemory = 0xA0000;

// Video modes of the EGA adapter and video BIOS.
inline constexpr std::uint8_t kVideoModeText80x25 = 0x03;
inline constexpr std::uint8_t kVideoModeMonoText80x25 = 0x07;  // Hercules monochrome text
inline constexpr std::uint8_t kVideoModeEgaMono = 0x0F;    // 640x350 monochrome
inline constexpr std::uint8_t kVideoModeEgaColour = 0x10;  // 640x350, 16 colours

constexpr bool IsGraphicsMode(std::uint8_t mode) {
  return mode == kVideoModeEgaMono || mode == kVideoModeEgaColour;
}

}  // namespace pc
