// What every stage does the same way: walking a chunk's positions, moving
// through a buffer, reading and writing pixels of 1 to 4 bytes, and turning
// 16.16 colours into bytes.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "rendering_context.h"
#include "spanlet_record.h"

namespace spanlet {

constexpr uint32_t kFirstPosition = 0x80000000u;

// Calls visit(covered) for positions 0, 1, ... up to the last covered one and
// advance() between two visited positions, so nothing is moved past the last
// one. Returns the number of positions visited (none for an empty mask).
template <class Visit, class Advance>
inline int walkChunk(uint32_t mask, Visit&& visit, Advance&& advance) {
  int visited = 0;
  if (!mask) return 0;
  for (;;) {
    visit((mask & kFirstPosition) != 0);
    ++visited;
    mask <<= 1;
    if (!mask) return visited;
    advance();
  }
}

// Whether the covered positions are positions 0 to n - 1 for some n > 0:
// the lowest covered position then carries out of bit 31, and the empty
// mask has no position 0.
inline bool isLeadingRun(uint32_t mask) {
  return (mask + (mask & (0u - mask))) == 0 && (mask & kFirstPosition) != 0;
}

// The number n of covered positions when they are exactly positions 0 to
// n - 1 (a span's chunk that no stage before has thinned), else 0. Such a run
// is walked by a straight loop, without a mask test per position.
// An empty mask passes the first test (its uncovered positions are all 32)
// and has no leading one.
inline int leadingRun(uint32_t mask) {
  const uint32_t uncovered = ~mask;
  if ((uncovered & (uncovered + 1)) != 0) return 0;
  return std::countl_one(mask);
}

// Calls body(i) for positions 0 to n - 1 of a run; a whole chunk gets a loop
// of constant length.
template <class Body>
inline void walkRun(int n, Body&& body) {
  if (n == 32) {
    for (int i = 0; i < 32; ++i) body(i);
  } else {
    for (int i = 0; i < n; ++i) body(i);
  }
}

// Whether value + i * slope, for i from 0 to n - 1 (n at most 32), stays
// within [0, Limit) as an exact integer (Limit at most 2^31): then no step
// wraps and no position of the run needs holding to its range. The run is
// linear, so its two ends decide. Answers the bits that lie outside the range
// (0 when it stays), so that several channels fold into one test.
template <uint32_t Limit>
inline uint64_t runOutside(uint32_t value, uint32_t slope, int n) {
  static_assert(Limit > 0 && Limit <= (1u << 31));
  const uint64_t last = uint64_t(int64_t(value) + int64_t(int32_t(slope)) * (n - 1));
  if constexpr ((Limit & (Limit - 1)) == 0)
    return (value | last) & ~uint64_t(Limit - 1);
  else
    return uint64_t(value >= Limit) | uint64_t(last >= Limit);
}

// The same for channels 0, 1, ... with the limits given.
template <uint32_t... Limits>
inline bool runsStayInRange(const uint32_t* value, const uint32_t* slope, int n) {
  uint64_t outside = 0;
  int c = 0;
  ((outside |= runOutside<Limits>(value[c], slope[c], n), ++c), ...);
  return outside == 0;
}

// Buffer addresses move in arithmetic that wraps: the first position of a
// chunk may lie outside the buffer when a stage before removed it.
inline uint8_t* offsetBy(uint8_t* p, intptr_t bytes) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(bytes));
}
inline const uint8_t* offsetBy(const uint8_t* p, intptr_t bytes) {
  return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(bytes));
}

// The word of a pixel of 1, 2 or 4 bytes.
template <int Bytes>
struct PixelWord {
  using Type = std::conditional_t<Bytes == 1, uint8_t, std::conditional_t<Bytes == 2, uint16_t, uint32_t>>;
};

template <int Bytes>
inline uint32_t loadPixel(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return *p;
  } else if constexpr (Bytes == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (Bytes == 3) {
    return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
  } else {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

template <int Bytes>
inline void storePixel(uint8_t* p, uint32_t v) {
  if constexpr (Bytes == 1) {
    *p = static_cast<uint8_t>(v);
  } else if constexpr (Bytes == 2) {
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// The integer part of a 16.16 value held to [0, top]: colours just outside
// their range (a sliver triangle's overshoot) keep the nearest channel value.
inline uint32_t saturatedInteger(uint32_t fixed16, uint32_t top) {
  int32_t v = static_cast<int32_t>(fixed16) >> 16;
  if (v < 0) return 0;
  return static_cast<uint32_t>(v) > top ? top : static_cast<uint32_t>(v);
}

// The colour byte of a 16.16 channel value of b bits (shift 8 + b; alpha and
// 8-bit channels 16): the value moved to the top of the byte, fraction bits
// below, held to [0, 255].
inline uint32_t colorByte(uint32_t fixed16, int shift) {
  int32_t v = static_cast<int32_t>(fixed16);
  if (v < 0) return 0;
  uint32_t b = static_cast<uint32_t>(v) >> shift;
  return b > 255 ? 255 : b;
}


}  // namespace spanlet
