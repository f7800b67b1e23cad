// The point-sampled texel-fetch spanlets: nearest texels of level 0 with
// repeat wrapping, one procedure per TexelFetchKey, reached through
// TexelFetchPicks. The fast-path picker keeps to the filtered fetches; these
// serve a texel-unit path.
#pragma once
#include <array>
#include "spanlet_record.h"

// TexelFetchKey bits.
enum TexelFetchKeyBits : uint32_t {
  TexelKeyWidthMask = 0x007,   // log2 of the level-0 width, minus 3
  TexelKeySquare = 0x008,
  TexelKeyPerspective = 0x010,
  TexelKeyRgba = 0x020,
  TexelKeyAlpha = 0x040,       // four-byte records, as the colour stage's texel-alpha bit says
  TexelKeyIndexLevel = 0x080,  // level 0 holds 8-bit indexes into the palette
  TexelKeyFormatShift = 8,     // 0 luminance, 1 RGB, 2 luminance-alpha, 3 RGBA
  TexelKeyBlockMask = 0x3E0,
};

constexpr uint32_t kTexelFetchKeyCount = 1024;

// The thirteen blocks that have members.
constexpr bool isTexelFetchBlock(uint32_t block) {
  switch (block) {
    case 0x020: case 0x080: case 0x0A0: case 0x120: case 0x1A0: case 0x220: case 0x260:
    case 0x2A0: case 0x2E0: case 0x320: case 0x360: case 0x3A0: case 0x3E0: return true;
    default: return false;
  }
}

extern const std::array<SpanletProc, kTexelFetchKeyCount> TexelFetchPicks;

// "__glFetchTexels" and the key in three upper-case hex digits, for logs;
// null for an empty entry.
const char* __glTexelFetchName(uint32_t key);
