// Single-texel fetches: one stored texel of a level as bytes red, green,
// blue, alpha. One template over the storage layout and the border case;
// each layout writes only the bytes it defines.
#include "texel_fetches.h"
#include <bit>

namespace {
// E_n(v) = trunc(v × c_n), the product formed in double from the
// single-precision constant; full 3-, 5- and 6-bit fields give 254.
template <int Bits>
constexpr float kExpand = Bits == 1   ? 255.0f
                          : Bits == 2 ? 85.0f
                          : Bits == 3 ? 255.0f / 7.0f
                          : Bits == 4 ? 17.0f
                          : Bits == 5 ? 255.0f / 31.0f
                                      : 255.0f / 63.0f;

static_assert(std::bit_cast<uint32_t>(kExpand<3>) == 0x4211B6DB);
static_assert(std::bit_cast<uint32_t>(kExpand<5>) == 0x41039CE7);
static_assert(std::bit_cast<uint32_t>(kExpand<6>) == 0x40818618);

template <int Bits>
inline uint8_t expand(uint32_t v) {
  return uint8_t(double(v) * double(kExpand<Bits>));
}

inline uint8_t borderByte(float c) { return uint8_t(int32_t(double(c) * 255.0)); }

inline uint16_t word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

const uint8_t kZeroEntry[4] = {0, 0, 0, 0};

void writePalette(const TextureObject* t, uint32_t v, uint8_t* out) {
  if (t->baseFormat == GL_COLOR_INDEX) {
    out[0] = uint8_t(v);
    return;
  }
  const uint32_t size = __glPaletteEntrySize(t->paletteBaseFormat);
  // A texture without a colour table, or an index past its entries, reads zeros.
  const bool inTable = t->palette && size && v < uint32_t(t->colorTable.tableWidth) &&
                       (v + 1) * size <= t->colorTable.paletteBytes;
  const uint8_t* e = inTable ? t->palette + v * size : kZeroEntry;
  switch (t->paletteBaseFormat) {
    case GL_ALPHA: out[3] = e[0]; break;
    case GL_RGB: out[0] = e[0], out[1] = e[1], out[2] = e[2]; break;
    case GL_RGBA: out[0] = e[0], out[1] = e[1], out[2] = e[2], out[3] = e[3]; break;
    case GL_LUMINANCE: out[0] = out[1] = out[2] = e[0]; break;
    case GL_LUMINANCE_ALPHA: out[0] = out[1] = out[2] = e[0], out[3] = e[1]; break;
    case GL_INTENSITY: out[0] = out[1] = out[2] = out[3] = e[0]; break;
    default: break;
  }
}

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
    o[0] = expand<3>(p[0] >> 5), o[1] = expand<3>((p[0] >> 2) & 7), o[2] = expand<2>(p[0] & 3);
  }
};
struct RGB555 : RgbBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    o[0] = expand<5>((w >> 10) & 31), o[1] = expand<5>((w >> 5) & 31), o[2] = expand<5>(w & 31);
  }
};
struct RGB565 : RgbBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
    o[0] = expand<5>(w >> 11), o[1] = expand<6>((w >> 5) & 63), o[2] = expand<5>(w & 31);
  }
};
struct RGBA : RgbaBorder {
  static constexpr uint32_t kBytes = 4;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3];
  }
};
struct RGBA4444 : RgbaBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    const uint32_t w = word(p);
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
    o[0] = expand<5>((w >> 10) & 31), o[1] = expand<5>((w >> 5) & 31), o[2] = expand<5>(w & 31);
    o[3] = expand<1>(w >> 15);
  }
};
struct A {
  static constexpr uint32_t kBytes = 1;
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
    writePalette(t, uint32_t(int32_t(double(c[0]) * 255.0)) & 255, o);
  }
};
struct Index8 : IndexBorder {
  static constexpr uint32_t kBytes = 1;
  static void texel(const uint8_t* p, const TextureObject* t, uint8_t* o) { writePalette(t, p[0], o); }
};
struct Index16 : IndexBorder {
  static constexpr uint32_t kBytes = 2;
  static void texel(const uint8_t* p, const TextureObject* t, uint8_t* o) { writePalette(t, word(p), o); }
};
struct BGRA : RgbaBorder {
  static constexpr uint32_t kBytes = 4;
  static void texel(const uint8_t* p, const TextureObject*, uint8_t* o) {
    o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = p[3];
  }
};

template <class Layout>
void fetchPlain(const TextureLevel* level, const TextureObject* t, int32_t row, int32_t column, uint8_t* out) {
  if (row < 0 || column < 0 || row >= level->innerHeight || column >= level->innerWidth) {
    Layout::border(t->texParams.borderColor, t, out);
    return;
  }
  const uint32_t element = (uint32_t(row) << level->log2Width) + uint32_t(column);
  Layout::texel(level->texels + size_t(element) * Layout::kBytes, t, out);
}

template <class Layout>
void fetchBordered(const TextureLevel* level, const TextureObject* t, int32_t row, int32_t column, uint8_t* out) {
  const int32_t element = (row + 1) * level->levelSize[0] + column + 1;
  Layout::texel(level->texels + size_t(element) * Layout::kBytes, t, out);
}
}  // namespace

uint32_t __glPaletteEntrySize(GLenum paletteBaseFormat) {
  switch (paletteBaseFormat) {
    case GL_ALPHA: return 1;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_INTENSITY: return 1;
    default: return 0;
  }
}

#define FETCHES(Name)                                                                                          \
  void __glFetchTexel##Name(const TextureLevel* l, const TextureObject* t, int32_t row, int32_t col, uint8_t* o) { \
    fetchPlain<Name>(l, t, row, col, o);                                                                       \
  }                                                                                                            \
  void __glFetchTexelBordered##Name(const TextureLevel* l, const TextureObject* t, int32_t row, int32_t col,     \
                                    uint8_t* o) {                                                              \
    fetchBordered<Name>(l, t, row, col, o);                                                                    \
  }
KORVEL_TEXEL_FETCH_LAYOUTS(FETCHES)
#undef FETCHES
