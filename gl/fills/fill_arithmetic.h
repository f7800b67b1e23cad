// Number tricks of the spanlet fills. Window coordinates carry a bias of
// 6144.0 and, in the fills, half a pixel more, so a coordinate of the buffer
// range -2048 to 2047 is a float in [4096, 8192): one exponent, 11 fraction
// bits. The conversions rely on round-to-nearest double arithmetic.
#pragma once
#include <bit>
#include <cstdint>

inline uint32_t floatBits(float v) { return std::bit_cast<uint32_t>(v); }
inline float floatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

// The pattern of a float in [4096, 8192).
inline bool biasedInRange(uint32_t bits) { return bits - 0x45800000u < 0x00800000u; }

// Clears the low 7 mantissa bits: down to a multiple of 1/16 in [4096, 8192).
inline uint32_t snapToSixteenth(uint32_t bits) { return bits & 0xffffff80u; }

// floor(v) - 6144 for the pattern of v in [4096, 8192); always in [-2048, 2047].
inline int32_t biasedFloor(uint32_t bits) { return (static_cast<int32_t>(bits & 0x7fffffu) - 0x400000) >> 11; }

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
