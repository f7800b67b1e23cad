// Number tricks of the spanlet fills. Window coordinates carry a bias of
// 6144.0 and, in the fills, half a pixel more, so a shifted coordinate of the
// buffer range -2048.5 to just below 2047.5 is a float in [4096, 8192): one
// exponent, 11 fraction bits. The far edge of the largest drawable, 2048
// pixels wide or high, lies at 2048: its shifted coordinate 8192.5 is half a
// pixel into the next exponent (10 fraction bits), and the fills take that
// half pixel too, so that the last column and row can be drawn. The
// conversions rely on round-to-nearest double arithmetic.
#pragma once
#include <bit>
#include <cstdint>

inline uint32_t floatBits(float v) { return std::bit_cast<uint32_t>(v); }
inline float floatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

constexpr uint32_t kShiftedLowest = 0x45800000u;   // 4096.0: buffer position -2048.5
constexpr uint32_t kShiftedNextExponent = 0x46000000u;   // 8192.0
constexpr uint32_t kShiftedHighest = 0x46000200u;   // 8192.5: buffer position 2048

// The pattern of a shifted coordinate the fills take: a float in [4096, 8192.5].
inline bool biasedInRange(uint32_t bits) { return bits - kShiftedLowest <= kShiftedHighest - kShiftedLowest; }

// Truncates a shifted coordinate down to a multiple of 1/16: clears the low 7
// mantissa bits below 8192 and the low 6 from there on.
inline uint32_t snapToSixteenth(uint32_t bits) {
  return bits & (bits < kShiftedNextExponent ? 0xffffff80u : 0xffffffc0u);
}

// floor(v) - 6144 for the pattern of v in [4096, 16384); -2048 to 2048 for the
// shifted coordinates the fills take.
inline int32_t biasedFloor(uint32_t bits) {
  const int32_t mantissa = static_cast<int32_t>(bits & 0x7fffffu);
  if (bits < kShiftedNextExponent) return (mantissa - 0x400000) >> 11;
  return 2048 + (mantissa >> 10);
}

// For a float 3 + f with f in (-1, 1): f as 1.31 fixed point, two's
// complement when negative.
inline uint32_t fractionOfThreePlus(float threePlusFraction) {
  return (floatBits(threePlusFraction) ^ 0xffc00000u) << 9;
}

// v x 65536 rounded to nearest (ties to even), modulo 2^32.
inline uint32_t toFixed16(double v) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(v + 103079215104.0)); }

// v rounded to nearest (ties to even), modulo 2^32.
inline uint32_t toInteger(double v) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(v + 6755399441055744.0)); }

// v rounded to nearest and held to [0, 2^32 - 1]: window z of 1.0 on a 32-bit
// depth buffer scales to 2^32, which must stay the farthest depth.
inline uint32_t toSaturatedInteger(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 0xffffffffu;
  return toInteger(v);
}
