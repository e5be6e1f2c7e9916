#include "byte_map.hpp"

#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TOV_BYTE_MAP_VBMI 1
#endif

namespace tov {
namespace {

void MapBytesScalar(const std::uint8_t* from, std::uint8_t* to, std::size_t count, const ByteMap& map) {
  for (std::size_t i = 0; i < count; ++i) to[i] = map[from[i]];
}

#ifdef TOV_BYTE_MAP_VBMI
// The table is four 64-byte quarters. One two-table permute looks up the
// low 128 entries by bits 0..6 of each byte, another the high 128; bit 7
// picks between them. Each block of 64 bytes is read before it is written,
// so the same range may be source and destination.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void MapBytesVbmi(const std::uint8_t* from, std::uint8_t* to,
                                                                         std::size_t count, const ByteMap& map) {
  const __m512i q0 = _mm512_loadu_si512(map.data());
  const __m512i q1 = _mm512_loadu_si512(map.data() + 64);
  const __m512i q2 = _mm512_loadu_si512(map.data() + 128);
  const __m512i q3 = _mm512_loadu_si512(map.data() + 192);
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    const __m512i index = _mm512_loadu_si512(from + i);
    const __m512i low = _mm512_permutex2var_epi8(q0, index, q1);
    const __m512i high = _mm512_permutex2var_epi8(q2, index, q3);
    const __mmask64 top_bit = _mm512_movepi8_mask(index);
    _mm512_storeu_si512(to + i, _mm512_mask_blend_epi8(top_bit, low, high));
  }
  MapBytesScalar(from + i, to + i, count - i, map);
}

bool ProcessorHasBytePermutes() {
  static const bool has =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
}
#endif

void MapRange(const std::uint8_t* from, std::uint8_t* to, std::size_t count, const ByteMap& map) {
#ifdef TOV_BYTE_MAP_VBMI
  if (ProcessorHasBytePermutes()) {
    MapBytesVbmi(from, to, count, map);
    return;
  }
#endif
  MapBytesScalar(from, to, count, map);
}

}  // namespace

void MapBytes(std::span<std::uint8_t> bytes, const ByteMap& map) {
  MapRange(bytes.data(), bytes.data(), bytes.size(), map);
}

void MapBytesInto(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, const ByteMap& map) {
  const std::size_t count = from.size() < to.size() ? from.size() : to.size();
  MapRange(from.data(), to.data(), count, map);
}

bool MapBytesIsVectorised() {
#ifdef TOV_BYTE_MAP_VBMI
  return ProcessorHasBytePermutes();
#else
  return false;
#endif
}

}  // namespace tov
