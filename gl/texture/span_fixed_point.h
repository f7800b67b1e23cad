// The span path's float-to-16.16 conversion and the perspective reciprocal
// that the texel fetches share.
#pragma once
#include <bit>
#include <cstdint>

// x × 65536 rounded to nearest, modulo 2^32: the low word of x + 1.5 × 2^36.
inline uint32_t __glFixed16(double x) { return uint32_t(std::bit_cast<uint64_t>(x + 103079215104.0)); }

// 1 / q, or 0 for a q equal to 0 or NaN.
inline float __glPerspectiveReciprocal(float q) { return q == 0.0f || q != q ? 0.0f : 1.0f / q; }
