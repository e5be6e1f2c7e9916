#pragma once
// Translating sample bytes through a 256-entry table: the inner loop of the
// volume, echo and type conversions. One lookup per byte; on processors with
// byte permutes the lookups run 64 bytes at a time.
#include <array>
#include <cstdint>
#include <span>

namespace tov {

using ByteMap = std::array<std::uint8_t, 256>;

// bytes[i] = map[bytes[i]] for every byte.
void MapBytes(std::span<std::uint8_t> bytes, const ByteMap& map);

// to[i] = map[from[i]] for i < from.size(). `to` holds at least from.size()
// bytes; the two ranges are the same range or do not overlap.
void MapBytesInto(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, const ByteMap& map);

// Whether MapBytes uses the 64-byte permute path on this processor (for the
// benchmarks' report).
bool MapBytesIsVectorised();

}  // namespace tov
