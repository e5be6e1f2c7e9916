#pragma once
// The sample dump sent as MIDI System Exclusive messages: 12-bit sample
// words, seven bits per MIDI byte, converted to 8-bit unsigned bytes with a
// scale chosen from the loudest point.
//
// File layout: a 319-byte header message (loop mode at 265, loop end + 1 at
// 275..278, loop begin at 279..282, key number at 303), a 19-byte message
// whose bytes 9..11 hold the point count, then records of 122 bytes from
// offset 338, each holding 60 words in bytes 1..120; a record beginning with
// F7h ends the dump.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "editor/core/model.hpp"

namespace pc {
class Pc;
}

namespace tov {

// Sample rates of the keys 36..77, one per semitone.
inline constexpr std::array<std::uint16_t, 42> kKeyRateTable = {
    3920,  4160,  4400,  4670,  4940,  5240,  5550,  5880,  6230,  6600,  6990,  7410,  7850,  8320,
    8810,  9330,  9890,  10480, 11100, 11760, 12460, 13200, 13990, 14820, 15700, 16630, 17620, 18670,
    19780, 20950, 22200, 23520, 24920, 26400, 27970, 29630, 31400, 33260, 35240, 37340, 39560, 41900};
inline constexpr int kLowestKey = 36;

// The rate of a key, or nothing for a key the table does not cover.
std::optional<std::uint16_t> KeyRate(std::uint8_t key);

// The scale shift for words whose excursions from 2048 are `up` and `down`:
// log2 of the smallest power of two P with P > up and P >= down, minus 7.
// A negative excursion (all words on one side of 2048) counts as none.
int SysExScaleShift(int up, int down);

// Converts one word with the scale shift to an unsigned byte centred on 128.
std::uint8_t SysExWordToByte(std::uint16_t word, int shift);

// Reads the dump from the open file (positioned at offset 0) into `slot` at
// `segment`:0; sets the slot's length, rate, flags and loop points. The words
// are collected in the destination memory and packed in place, so the dump
// never writes beyond the bytes the file itself occupies.
void ReadSysExDump(pc::Pc& pc, std::uint16_t handle, SampleSlot& slot, std::uint16_t segment);

}  // namespace tov
