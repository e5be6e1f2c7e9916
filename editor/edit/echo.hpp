#pragma once
// Echo: the arithmetic behind Mix > Echo, on the bytes of one sample.
//
// A delay D no longer than the sample mixes one echo into it (the sample
// grows by D bytes: half the dry signal plus half the echo, delayed by D and
// scaled through a volume table); a longer delay appends N separate repeats
// of the sample, D bytes apart, each quieter than the one before.
//
// The command around these functions asks the questions, checks memory with
// the functions below (a refusal is one beep), opens the room at the end of
// each sample and then calls MixSingleEcho or AppendEchoRepeats on the grown
// sample. Nothing here reads or changes the playback volume.
//
// Samples are handled in the unsigned form: u = b XOR sign_value, where the
// sign value is 80h for a signed slot and 00h otherwise; results are stored
// as r XOR sign_value.
#include <cstdint>
#include <span>

#include "editor/edit/volume_table.hpp"

namespace tov {

inline constexpr std::uint32_t kMaxEchoDelayBytes = 999999;
inline constexpr std::uint32_t kMaxEchoRepeats = 99;

enum class EchoPath : std::uint8_t {
  SingleEcho,  // D <= length: one echo mixed in, the sample grows by D
  Repeats      // D > length: N repeats appended, the sample grows by N x D
};

// The path a delay takes on a sample of `length_bytes` (the active slot's).
EchoPath EchoPathFor(std::uint32_t delay_bytes, std::int32_t length_bytes);

// Both windows: the lower sample must take the same path as the upper one
// (D <= lower length for one echo, D > lower length for repeats). False
// means the command beeps and stops.
bool EchoDelaySuitsLowerSlot(EchoPath path, std::uint32_t delay_bytes, std::int32_t lower_length_bytes);

// The bytes the command compares with the free memory before it changes
// anything: D (one echo) or D x (N + 1) (repeats), twice that with both
// windows. `repeat_count` is ignored for one echo.
std::uint64_t EchoMemoryNeedBytes(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count,
                                  bool both_windows);

// True when the need above does not exceed `free_bytes`; false means beep.
bool EchoFitsInFreeMemory(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count, bool both_windows,
                          std::uint32_t free_bytes);

// How much one sample grows: D (one echo) or N x D (repeats). The room is
// opened at the end of the sample (just past its last byte).
std::uint32_t EchoGrowthBytes(EchoPath path, std::uint32_t delay_bytes, std::uint32_t repeat_count);

// The repeats' volumes V1, V1 - Sub, ... must never fall below 0: false
// (beep) when V1 < Sub x N. With N = 1 the command uses Sub = 0.
bool EchoRepeatVolumesValid(std::uint32_t first_volume, std::uint32_t volume_step, std::uint32_t repeat_count);

// Volume of repeat k (1-based): V1 - (k - 1) x Sub. Valid for the k of a
// request that passed EchoRepeatVolumesValid.
std::uint8_t EchoRepeatVolume(std::uint32_t first_volume, std::uint32_t volume_step, std::uint32_t repeat);

// One echo. `grown` is the whole sample after the room was opened: its old
// n bytes followed by D bytes of room (any content). The room is filled with
// silence, then for i = n + D - 1 down to D: u[i] = T[u[i - D]]/2 + u[i]/2,
// and for i < D: u[i] = u[i]/2 + 40h (integer halves, u[i - D] always the
// byte as it was before the call). `table` is the volume table of the echo
// volume. Returns false and changes nothing when D is 0 or larger than
// `grown`.
bool MixSingleEcho(std::span<std::uint8_t> grown, std::uint32_t delay_bytes, const VolumeTable& table,
                   std::uint8_t sign_value);

// Repeats. `grown` is the whole sample after the room was opened: its old n
// bytes (`old_length_bytes`) followed by N x D bytes of room (any content).
// The room is filled with silence, then for k = 1 .. N the old n bytes are
// copied to k x D and scaled through the volume table of
// EchoRepeatVolume(V1, Sub, k). The first n bytes stay as they were; the
// bytes between the repeats are silence. Returns false and changes nothing
// when D <= n, N is 0, the volumes fail EchoRepeatVolumesValid, or `grown`
// is not n + N x D bytes long.
bool AppendEchoRepeats(std::span<std::uint8_t> grown, std::uint32_t old_length_bytes, std::uint32_t delay_bytes,
                       std::uint32_t repeat_count, std::uint32_t first_volume, std::uint32_t volume_step,
                       std::uint8_t sign_value);

}  // namespace tov
