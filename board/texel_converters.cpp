// The converters from a level's core texels into its board copy. Both sides
// are addressed as (y × level width + x) texels: the board copy's rows are
// exactly as wide as the level, whatever the surface's pitch.
#include <cstring>
#include <type_traits>
#include "texture_manager.h"

namespace {
template <class Source, class Dest>
struct Texel {
  using From = Source;
  using To = Dest;
};

// Copies keep the texel; each conversion says how one becomes the other.
template <class T>
struct Same : Texel<T, T> {
  static T convert(T v) { return v; }
};
struct Luminance32 : Texel<uint8_t, uint32_t> {
  static uint32_t convert(uint8_t l) { return 0xFF000000u | l * 0x010101u; }
};
struct Intensity32 : Texel<uint8_t, uint32_t> {
  static uint32_t convert(uint8_t i) { return i * 0x01010101u; }
};
struct Alpha32 : Texel<uint8_t, uint32_t> {
  static uint32_t convert(uint8_t a) { return uint32_t(a) << 24 | 0xFFFFFFu; }
};
// The intensity-4 level holds 16-bit texels, intensity in bits 15-11: its
// top nibble goes into all four.
struct Intensity4444 : Texel<uint16_t, uint16_t> {
  static uint16_t convert(uint16_t texel) { return uint16_t((texel >> 12) * 0x1111u); }
};

template <class Conversion>
void convertRect(TextureLevel* level, GLint x, GLint y, GLint width, GLint height) {
  using From = typename Conversion::From;
  using To = typename Conversion::To;
  if (width <= 0 || height <= 0) return;
  const size_t stride = size_t(level->levelSize[0]);
  const size_t first = size_t(y) * stride + size_t(x);
  const uint8_t* from = level->texels + first * sizeof(From);
  uint8_t* to = level->levelBoardImage + first * sizeof(To);
  constexpr bool copy = std::is_same_v<Conversion, Same<From>>;
  if constexpr (copy) {
    if (size_t(width) == stride) {
      std::memcpy(to, from, stride * size_t(height) * sizeof(From));
      return;
    }
  }
  for (GLint row = 0; row < height; ++row, from += stride * sizeof(From), to += stride * sizeof(To)) {
    if constexpr (copy) {
      std::memcpy(to, from, size_t(width) * sizeof(From));
    } else {
      for (GLint i = 0; i < width; ++i) {
        From v;
        std::memcpy(&v, from + size_t(i) * sizeof(From), sizeof v);
        const To out = Conversion::convert(v);
        std::memcpy(to + size_t(i) * sizeof(To), &out, sizeof out);
      }
    }
  }
}
}  // namespace

void __glCopyToShadow8(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) { convertRect<Same<uint8_t>>(l, x, y, w, h); }
void __glCopyToShadow16(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Same<uint16_t>>(l, x, y, w, h);
}
void __glCopyToShadow32(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Same<uint32_t>>(l, x, y, w, h);
}
void __glConvertToShadowL32(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Luminance32>(l, x, y, w, h);
}
void __glConvertToShadowI32(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Intensity32>(l, x, y, w, h);
}
void __glConvertToShadowA32(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Alpha32>(l, x, y, w, h);
}
void __glConvertToShadowI4444(TextureLevel* l, GLint x, GLint y, GLint w, GLint h) {
  convertRect<Intensity4444>(l, x, y, w, h);
}

bool __glIsCopyConverter(BoardTexelConverter converter) {
  return converter == __glCopyToShadow8 || converter == __glCopyToShadow16 || converter == __glCopyToShadow32;
}
