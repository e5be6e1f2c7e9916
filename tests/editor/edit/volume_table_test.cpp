/*
 * Checks VolumeTableFor and ApplyVolumeTable against the playback engine's table and against
 * direct lookups. ApplyVolumeTable scales a span through a volume table, and its in and out sign
 * bytes decide whether bytes are read and written as unsigned or signed. MapBytes and MapBytesInto
 * are checked against a random 256-entry map.
 */
#include "editor/edit/volume_table.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/edit/byte_map.hpp"
#include "editor/sound/playback.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VolumeTableFor, IsThePlaybackTable) {
  for (const int volume : {1, 50, 75, 100, 101, 250}) {
    tov::SoundEngine engine;
    // A fresh engine per volume, so the table compared is the one built for that volume alone.
    tov::BuildVolumeTable(engine, static_cast<std::uint8_t>(volume));
    EXPECT_EQ(tov::VolumeTableFor(static_cast<std::uint8_t>(volume)), engine.volume_table) << volume;
  }
}

TEST(ApplyVolumeTable, HalfVolumeOnAMarkedRangeOnly) {
  Bytes sample(300, 0xC0);
  // The span covers bytes 100 to 149; sign 00h on both sides keeps them unsigned.
  tov::ApplyVolumeTable(std::span(sample).subspan(100, 50), tov::VolumeTableFor(50), 0x00, 0x00);
  for (std::size_t i = 0; i < sample.size(); ++i) {
    ASSERT_EQ(sample[i], i >= 100 && i < 150 ? 0xA0 : 0xC0) << i;  // round(0.5 x 64 + 128)
  }
}

TEST(ApplyVolumeTable, ConvertsBetweenUnsignedAndSignedAtUnity) {
  Bytes every(256);
  for (int b = 0; b < 256; ++b) every[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
  const tov::VolumeTable unity = tov::VolumeTableFor(100);
  struct Case {
    std::uint8_t in, out, flip;
  };
  // To IFF (signed), to RAW (unsigned), and the two that keep the type.
  for (const Case c : {Case{0x00, 0x80, 0x80}, Case{0x80, 0x00, 0x80}, Case{0x00, 0x00, 0}, Case{0x80, 0x80, 0}}) {
    Bytes bytes = every;
    tov::ApplyVolumeTable(bytes, unity, c.in, c.out);
    // At volume 100 the table maps each byte to itself, so only the sign change remains: bit 7 is
    // flipped when the in and out signs differ.
    for (int b = 0; b < 256; ++b) ASSERT_EQ(bytes[static_cast<std::size_t>(b)], b ^ c.flip);
  }
}

TEST(ApplyVolumeTable, ScalesSignedBytesAroundTheirZero) {
  Bytes bytes = {0x00, 0x40, 0xC0};  // signed 0, +64, -64
  tov::ApplyVolumeTable(bytes, tov::VolumeTableFor(50), 0x80, 0x80);
  // +64 -> +32; the table mirrors about 127.5, so -64 -> -33.
  EXPECT_EQ(bytes, (Bytes{0x00, 0x20, 0xDF}));
}

TEST(MapBytes, EveryLengthMatchesTheTableLookup) {
  std::mt19937 random(11);
  tov::ByteMap map{};
  for (auto& entry : map) entry = static_cast<std::uint8_t>(random());
  // Lengths around the 64-byte blocks of the fast path, and a long run.
  for (const std::size_t length : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 1000u, 70001u}) {
    Bytes from(length);
    for (auto& b : from) b = static_cast<std::uint8_t>(random());
    Bytes in_place = from;
    // Three extra EEh bytes after the output's end show whether MapBytesInto writes past the
    // source's length.
    Bytes into(length + 3, 0xEE);
    // Both calls use the same map, so the in-place result and the copied result must each equal
    // map[from[i]].
    tov::MapBytes(in_place, map);
    tov::MapBytesInto(from, into, map);
    for (std::size_t i = 0; i < length; ++i) {
      ASSERT_EQ(in_place[i], map[from[i]]) << length << " " << i;
      ASSERT_EQ(into[i], map[from[i]]) << length << " " << i;
    }
    EXPECT_EQ(Bytes(into.end() - 3, into.end()), Bytes(3, 0xEE)) << "wrote past the source's length";
  }
}

}  // namespace
