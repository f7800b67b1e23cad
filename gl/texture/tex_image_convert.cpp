// Direct conversions of client images into texture levels, and the
// unsigned-byte image store and read-back that serve until the pixel path
// carries texture images.
#include "tex_image_convert.h"
#include <cstring>
#include "texel_formats.h"

namespace {
uint16_t rgb565(unsigned r, unsigned g, unsigned b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }
uint16_t argb4444(unsigned r, unsigned g, unsigned b, unsigned a) {
  return uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
}
uint16_t argb1555(unsigned r, unsigned g, unsigned b, unsigned a) {
  return uint16_t((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
void put16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// One conversion: its key, the storage it writes, the client texel size and
// what it does with one texel.
struct FastConversion {
  uint32_t code;
  uint32_t storage;
  uint32_t sourceBytes;
  void (*convert)(const uint8_t* s, uint8_t* d);
};

void rgbaTo565(const uint8_t* s, uint8_t* d) { put16(d, rgb565(s[0], s[1], s[2])); }
void bgraTo565(const uint8_t* s, uint8_t* d) { put16(d, rgb565(s[2], s[1], s[0])); }
void rgbaTo4444(const uint8_t* s, uint8_t* d) { put16(d, argb4444(s[0], s[1], s[2], s[3])); }
void packed5551To4444(const uint8_t* s, uint8_t* d) {
  const uint16_t v = get16(s);
  const unsigned r = (v >> 11) & 0x1f, g = (v >> 6) & 0x1f, b = (v >> 1) & 0x1f;
  put16(d, uint16_t(((v & 1) ? 0xf000 : 0) | (r >> 1) << 8 | (g >> 1) << 4 | (b >> 1)));
}
void rgbTo8888(const uint8_t* s, uint8_t* d) {
  d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 255;
}
void rgbaTo8888(const uint8_t* s, uint8_t* d) {
  d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
}
void packed5551To8888(const uint8_t* s, uint8_t* d) {
  const uint16_t v = get16(s);
  d[0] = uint8_t(((v >> 1) & 0x1f) << 3), d[1] = uint8_t(((v >> 6) & 0x1f) << 3), d[2] = uint8_t(((v >> 11) & 0x1f) << 3);
  d[3] = (v & 1) ? 255 : 0;
}

constexpr FastConversion kFastConversions[] = {
    {0x08010710, StorageRgb565, 4, rgbaTo565},
    {0xe1010710, StorageRgb565, 4, bgraTo565},
    {0x07010710, StorageRgb565, 3, rgbaTo565},
    {0x08010810, StorageArgb4444, 4, rgbaTo4444},
    {0x08340810, StorageArgb4444, 2, packed5551To4444},
    {0x08010720, StorageBgra8888, 4, rgbTo8888},
    {0x07010720, StorageBgra8888, 3, rgbTo8888},
    {0x08010820, StorageBgra8888, 4, rgbaTo8888},
    {0x08340820, StorageBgra8888, 2, packed5551To8888},
};

// Bytes one client pixel of an unsigned-byte format takes, 0 for formats
// the byte store does not read.
uint32_t byteComponents(GLenum format) {
  switch (format) {
    case GL_LUMINANCE: case GL_ALPHA: case GL_COLOR_INDEX: case GL_RED: case GL_GREEN: case GL_BLUE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: case GL_BGR_EXT: return 3;
    case GL_RGBA: case GL_BGRA_EXT: return 4;
    default: return 0;
  }
}

// A client pixel as red, green, blue, alpha (an index in red).
void toRgba(GLenum format, const uint8_t* s, uint8_t* c) {
  switch (format) {
    case GL_LUMINANCE: c[0] = c[1] = c[2] = s[0], c[3] = 255; break;
    case GL_LUMINANCE_ALPHA: c[0] = c[1] = c[2] = s[0], c[3] = s[1]; break;
    case GL_ALPHA: c[0] = c[1] = c[2] = 0, c[3] = s[0]; break;
    case GL_COLOR_INDEX: case GL_RED: c[0] = s[0], c[1] = c[2] = 0, c[3] = 255; break;
    case GL_GREEN: c[1] = s[0], c[0] = c[2] = 0, c[3] = 255; break;
    case GL_BLUE: c[2] = s[0], c[0] = c[1] = 0, c[3] = 255; break;
    case GL_RGB: c[0] = s[0], c[1] = s[1], c[2] = s[2], c[3] = 255; break;
    case GL_BGR_EXT: c[0] = s[2], c[1] = s[1], c[2] = s[0], c[3] = 255; break;
    case GL_RGBA: c[0] = s[0], c[1] = s[1], c[2] = s[2], c[3] = s[3]; break;
    case GL_BGRA_EXT: c[0] = s[2], c[1] = s[1], c[2] = s[0], c[3] = s[3]; break;
    default: c[0] = c[1] = c[2] = 0, c[3] = 255; break;
  }
}

// One texel of the level's storage from red, green, blue, alpha.
void storeTexel(uint32_t storage, const uint8_t* c, uint8_t* d) {
  switch (storage) {
    case StorageL8: case StorageI8: case StorageCi8: d[0] = c[0]; break;
    case StorageA8: d[0] = c[3]; break;
    case StorageL8A8: d[0] = c[0], d[1] = c[3]; break;
    case StorageRgb565: case StorageL565: case StorageI565: put16(d, rgb565(c[0], c[1], c[2])); break;
    case StorageArgb4444: put16(d, argb4444(c[0], c[1], c[2], c[3])); break;
    case StorageArgb1555: put16(d, argb1555(c[0], c[1], c[2], c[3])); break;
    case StorageBgra8888: d[0] = c[2], d[1] = c[1], d[2] = c[0], d[3] = c[3]; break;
    default: break;
  }
}

// A field of n bits widened to a byte, rounding to nearest.
uint8_t widen(unsigned v, unsigned bits) {
  const unsigned max = (1u << bits) - 1;
  return uint8_t(unsigned(double(v) / max * 255.0 + 0.5));
}

// One stored texel as red, green, blue, alpha: single components read back
// in red with alpha 1, as the GL lays them out for an RGBA image.
void loadTexel(uint32_t storage, const uint8_t* s, uint8_t* c) {
  c[0] = c[1] = c[2] = 0, c[3] = 255;
  switch (storage) {
    case StorageL8: case StorageI8: case StorageCi8: c[0] = s[0]; break;
    case StorageA8: c[3] = s[0]; break;
    case StorageL8A8: c[0] = s[0], c[3] = s[1]; break;
    case StorageRgb565: case StorageL565: case StorageI565: {
      const uint16_t v = get16(s);
      c[0] = widen(v >> 11, 5), c[1] = widen((v >> 5) & 0x3f, 6), c[2] = widen(v & 0x1f, 5);
      break;
    }
    case StorageArgb4444: {
      const uint16_t v = get16(s);
      c[3] = widen(v >> 12, 4), c[0] = widen((v >> 8) & 0xf, 4), c[1] = widen((v >> 4) & 0xf, 4), c[2] = widen(v & 0xf, 4);
      break;
    }
    case StorageArgb1555: {
      const uint16_t v = get16(s);
      c[3] = (v & 0x8000) ? 255 : 0, c[0] = widen((v >> 10) & 0x1f, 5), c[1] = widen((v >> 5) & 0x1f, 5);
      c[2] = widen(v & 0x1f, 5);
      break;
    }
    case StorageBgra8888: c[0] = s[2], c[1] = s[1], c[2] = s[0], c[3] = s[3]; break;
    default: break;
  }
}

}  // namespace

ByteImageRows __glByteImageRows(const PixelStoreState& store, bool plain, GLint width, uint32_t bytes) {
  if (plain) return {0, size_t(width) * bytes};
  const size_t rowLength = size_t(store.rowLength > 0 ? store.rowLength : width);
  const size_t alignment = size_t(store.alignment > 0 ? store.alignment : 1);
  const size_t stride = (rowLength * bytes + alignment - 1) / alignment * alignment;
  return {size_t(store.skipRows) * stride + size_t(store.skipPixels) * bytes, stride};
}

bool __glTexImageFastAllowed(const RenderingContext* ctx, GLint width, GLenum format, GLenum type) {
  const PixelStoreState& u = ctx->unpackState;
  if (u.rowLength != 0 && u.rowLength != width) return false;
  if (u.skipRows != 0 || u.skipPixels != 0) return false;
  const uint32_t bytes = type == GL_UNSIGNED_BYTE ? byteComponents(format) : 2;
  if (u.swapBytes && type != GL_UNSIGNED_BYTE) return false;
  if (u.alignment > 0 && (size_t(width) * bytes) % size_t(u.alignment) != 0) return false;
  for (int c = 0; c < 4; ++c)
    if (ctx->pixelColorScale[c] != 1.0f || ctx->pixelColorBias[c] != 0.0f) return false;
  return !ctx->pixelMapColor;
}

namespace {
// Rows of width texels from x0 of row y0 on, stepping by the level width.
bool convertRect(TextureLevel* level, const void* pixels, GLint x0, GLint y0, GLint width, GLint height,
                 uint32_t code) {
  for (const FastConversion& f : kFastConversions) {
    if (f.code != code || f.storage != level->storageType) continue;
    const uint32_t texelBytes = __glBytesPerTexel(level->levelFormat);
    const auto* s = static_cast<const uint8_t*>(pixels);
    for (GLint y = 0; y < height; ++y) {
      uint8_t* d = level->texels + (size_t(y0 + y) * size_t(level->levelSize[0]) + size_t(x0)) * texelBytes;
      for (GLint x = 0; x < width; ++x, s += f.sourceBytes, d += texelBytes) f.convert(s, d);
    }
    return true;
  }
  return false;
}
}  // namespace

bool __glConvertTexImageFast(TextureLevel* level, const void* pixels, GLint width, GLint height, uint32_t code) {
  return convertRect(level, pixels, 0, 0, width, height, code);
}

bool __glConvertTexSubImageFast(TextureLevel* level, const void* pixels, GLint x0, GLint y0, GLint width,
                                GLint height, uint32_t code) {
  if (code != 0x08010710 && code != 0xe1010710 && code != 0x08010720) return false;
  return convertRect(level, pixels, x0, y0, width, height, code);
}

void __glStoreTexImageBytes(RenderingContext* ctx, TextureLevel* level, GLint row0, GLint width, GLint height,
                            GLenum format, GLenum type, const void* pixels, bool plain) {
  __glStoreTexSubImageBytes(ctx, level, 0, row0, width, height, format, type, pixels, plain);
}

void __glStoreTexSubImageBytes(RenderingContext* ctx, TextureLevel* level, GLint x0, GLint y0, GLint width,
                               GLint height, GLenum format, GLenum type, const void* pixels, bool plain) {
  const uint32_t bytes = byteComponents(format);
  if (type != GL_UNSIGNED_BYTE || bytes == 0 || !level->levelFormat || !level->texels) return;
  const ByteImageRows rows = __glByteImageRows(ctx->unpackState, plain, width, bytes);
  const uint32_t texelBytes = __glBytesPerTexel(level->levelFormat);
  for (GLint y = 0; y < height; ++y) {
    const auto* s = static_cast<const uint8_t*>(pixels) + rows.first + size_t(y) * rows.stride;
    uint8_t* d = level->texels + (size_t(y0 + y) * size_t(level->levelSize[0]) + size_t(x0)) * texelBytes;
    for (GLint x = 0; x < width; ++x, s += bytes, d += texelBytes) {
      uint8_t c[4];
      toRgba(format, s, c);
      storeTexel(level->storageType, c, d);
    }
  }
}

uint32_t __glByteImageComponents(GLenum format) { return byteComponents(format); }
void __glByteImagePixelToRgba(GLenum format, const uint8_t* s, uint8_t* rgba) { toRgba(format, s, rgba); }
void __glStoreTexelBytes(uint32_t storage, const uint8_t* rgba, uint8_t* texel) { storeTexel(storage, rgba, texel); }

void __glReadTexImageBytes(RenderingContext* ctx, const TextureLevel* level, GLint row0, GLint width, GLint height,
                           GLenum format, GLenum type, void* pixels) {
  if (format != GL_RGBA || type != GL_UNSIGNED_BYTE || !level->texels || !level->levelFormat) return;
  const ByteImageRows rows = __glByteImageRows(ctx->packState, false, width, 4);
  const uint32_t texelBytes = __glBytesPerTexel(level->levelFormat);
  for (GLint y = 0; y < height; ++y) {
    uint8_t* d = static_cast<uint8_t*>(pixels) + rows.first + size_t(y) * rows.stride;
    const uint8_t* s = level->texels + (size_t(row0 + y) * size_t(level->levelSize[0])) * texelBytes;
    for (GLint x = 0; x < width; ++x, s += texelBytes, d += 4) loadTexel(level->storageType, s, d);
  }
}
