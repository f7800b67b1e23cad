// How each storage layout of texture levels reads: the texel size, how a
// stored texel is written as bytes red, green, blue, alpha and how the border
// colour is. Each layout writes only the bytes it defines.
#pragma once
#include <bit>
#include "rendering_context.h"

// Entry v of the texture's colour table (or v itself for a colour-index
// texture) as texel bytes.
void __glWritePaletteTexel(const TextureObject* t, uint32_t v, uint8_t* out);

namespace texel_layout {
// E_n(v) = trunc(v × c_n), the product formed in double from the
// single-precision constant; full 3-, 5- and 6-bit fields give 254.
template <int Bits>
inline constexpr float kExpand = Bits == 1   ? 255.0f
                                 : Bits == 2 ? 85.0f
                                 : Bits == 3 ? 255.0f / 7.0f
                                 : Bits == 4 ? 17.0f
                                 : Bits == 5 ? 255.0f / 31.0f
                                             : 255.0f / 63.0f;

// expand truncates, so a small difference in a constant can change a texel byte; the build stops
// if a constant is not rounded to exactly these patterns.
static_assert(std::bit_cast<uint32_t>(kExpand<3>) == 0x4211B6DB);
static_assert(std::bit_cast<uint32_t>(kExpand<5>) == 0x41039CE7);
static_assert(std::bit_cast<uint32_t>(kExpand<6>) == 0x40818618);

template <int Bits>
inline uint8_t expand(uint32_t v) {
  // The product must be in double: 31 times the 5-bit constant lies just below 255 and truncates
  // to 254, while a single-precision product would round up to 255. The caller masks v to Bits
  // bits, as a larger value can pass 255.
  return uint8_t(double(v) * double(kExpand<Bits>));
}

// Truncates rather than rounds, so 0.5 gives 127. Components are expected in 0 to 1; there is no
// clamp here.
inline uint8_t borderByte(float c) { return uint8_t(int32_t(double(c) * 255.0)); }

// Built from single bytes, low byte first, so the result depends on neither the host's byte order
// nor the address's alignment.
inline uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// The layouts. Each has its texel size, how a stored texel is written and
// how the border colour is.
struct L {
  static constexpr uint32_t kBytes = 1;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) { o[0] = o[1] = o[2] = p[0]; }
  static void border(const float* c, const TextureObject*, uint8_t* o) { o[0] = o[1] = o[2] = borderByte(c[0]); }
};
struct LA {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) { o[0] = o[1] = o[2] = p[0], o[3] = p[1]; }
  static void border(const float* c, const TextureObject*, uint8_t* o) {
    o[0] = o[1] = o[2] = borderByte(c[0]), o[3] = borderByte(c[3]);
  }
};
struct RgbBorder {
  static void border(const float* c, const TextureObject*, uint8_t* o) {
    // Alpha is not written: o[3] keeps what the caller put there.
    for (int i = 0; i < 3; ++i) o[i] = borderByte(c[i]);
  }
};
struct RgbaBorder {
  static void border(const float* c, const TextureObject*, uint8_t* o) {
    for (int i = 0; i < 4; ++i) o[i] = borderByte(c[i]);
  }
};
struct RGB : RgbBorder {
  static constexpr uint32_t kBytes = 3;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) { o[0] = p[0], o[1] = p[1], o[2] = p[2]; }
};
struct RGB332 : RgbBorder {
  static constexpr uint32_t kBytes = 1;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    // Red has the top three bits and blue the low two. The byte 0xFF gives 254, 254, 255, since
    // the 3-bit factor is rounded down and the 2-bit one is exactly 85.
    o[0] = expand<3>(p[0] >> 5), o[1] = expand<3>((p[0] >> 2) & 7), o[2] = expand<2>(p[0] & 3);
  }
};
struct RGB555 : RgbBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    // Bit 15 is masked away: 0x7C00 and 0xFC00 both give red 254, green 0, blue 0.
    o[0] = expand<5>((w >> 10) & 31), o[1] = expand<5>((w >> 5) & 31), o[2] = expand<5>(w & 31);
  }
};
struct RGB565 : RgbBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    // Red needs no mask because the word has 16 bits; green takes the six bits in between, so
    // 0x07E0 gives 0, 254, 0.
    o[0] = expand<5>(w >> 11), o[1] = expand<6>((w >> 5) & 63), o[2] = expand<5>(w & 31);
  }
};
struct RGBA : RgbaBorder {
  static constexpr uint32_t kBytes = 4;
  // The texel as one word, red in the low byte.
  static uint32_t word(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3];
  }
};
struct RGBA4444 : RgbaBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    // A nibble times 17 repeats itself in the byte, so 0xF08C gives 255, 0, 136 and, from the next
    // statement, alpha 204.
    o[0] = expand<4>(w >> 12), o[1] = expand<4>((w >> 8) & 15), o[2] = expand<4>((w >> 4) & 15);
    o[3] = expand<4>(w & 15);
  }
};
struct ARGB4444 : RgbaBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    o[0] = expand<4>((w >> 8) & 15), o[1] = expand<4>((w >> 4) & 15), o[2] = expand<4>(w & 15);
    o[3] = expand<4>(w >> 12);
  }
};
struct RGBA5551 : RgbaBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    o[0] = expand<5>(w >> 11), o[1] = expand<5>((w >> 6) & 31), o[2] = expand<5>((w >> 1) & 31);
    o[3] = expand<1>(w & 1);
  }
};
struct ARGB1555 : RgbaBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    // The colour fields lie as in RGB555, with bit 15 now read as alpha: 0x801F gives blue 254 and
    // alpha 255.
    o[0] = expand<5>((w >> 10) & 31), o[1] = expand<5>((w >> 5) & 31), o[2] = expand<5>(w & 31);
    o[3] = expand<1>(w >> 15);
  }
};
struct A {
  static constexpr uint32_t kBytes = 1;
  // The colour bytes stay as the caller left them.
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) { o[3] = p[0]; }
  static void border(const float* c, const TextureObject*, uint8_t* o) { o[3] = borderByte(c[3]); }
};
struct I {
  static constexpr uint32_t kBytes = 1;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) { o[0] = o[1] = o[2] = o[3] = p[0]; }
  static void border(const float* c, const TextureObject*, uint8_t* o) {
    o[0] = o[1] = o[2] = o[3] = borderByte(c[0]);
  }
};
struct IndexBorder {
  static void border(const float* c, const TextureObject* t, uint8_t* o) {
    // The border's red component picks the index: 0.5 gives entry 127. The mask keeps it to 8
    // bits, also for 16-bit index textures.
    __glWritePaletteTexel(t, uint32_t(int32_t(double(c[0]) * 255.0)) & 255, o);
  }
};
struct Index8 : IndexBorder {
  static constexpr uint32_t kBytes = 1;
  static void texel(const uint8_t* p, const TextureObject* t, uint8_t* o) { __glWritePaletteTexel(t, p[0], o); }
};
struct Index16 : IndexBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject* t, uint8_t* o) { __glWritePaletteTexel(t, word(p), o); }
};
struct BGRA : RgbaBorder {
  static constexpr uint32_t kBytes = 4;
  static uint32_t word(const uint8_t* p) {
    // p[3] is widened before the shift because a byte shifted by 24 as int could reach the sign
    // bit.
    const uint32_t w = uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
    // Swaps the lowest and third bytes so that red ends up low, as in RGBA::word: stored bytes
    // 0x10, 0x20, 0x30, 0x40 read as 0x40302010 and come out as 0x40102030.
    return (w & 0xFF00FF00u) | (w >> 16 & 0xFFu) | (w & 0xFFu) << 16;
  }
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = p[3];
  }
};
}  // namespace texel_layout
