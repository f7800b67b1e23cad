// Direct conversions of client images into texture levels: the images the
// pixel path would store unchanged as texels of the level's storage.
#include "tex_image_convert.h"
#include <cstring>
#include "texel_formats.h"

namespace {
// Converts client texels directly into a level's storage, one small routine per pairing of source
// layout and storage. A caller asks __glTexImageFastAllowed whether the unpack and transfer state
// leave the image as it lies in memory, then passes a layout code; convertRect finds the table
// entry matching that code and the level's storage and runs its routine over the rows. A false
// result means nothing was written and the image has to go another way.
uint16_t rgb565(unsigned r, unsigned g, unsigned b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }
// Keeps the top four bits of each component: r 255, g 128, b 0, a 255 gives 0xff80.
uint16_t argb4444(unsigned r, unsigned g, unsigned b, unsigned a) {
  return uint16_t((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
}
// Copied by memcpy because a byte pointer into an image need not be aligned for a 16-bit access.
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
  // Each five-bit color loses its lowest bit and the alpha bit widens to all four: 0xf801, full
  // red with alpha set, becomes 0xff00.
  put16(d, uint16_t(((v & 1) ? 0xf000 : 0) | (r >> 1) << 8 | (g >> 1) << 4 | (b >> 1)));
}
// Writes opaque alpha and reads three bytes, so it serves three-byte and four-byte sources; a
// fourth byte is ignored.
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

// A code may be listed with just one storage, so an unlisted pairing falls through to false.
// sourceBytes sets the step between texels, which lets one routine serve two source sizes.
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

}  // namespace

bool __glTexImageFastAllowed(const RenderingContext* ctx, GLint width, GLenum format, GLenum type) {
  const PixelStoreState& u = ctx->unpackState;
  if (u.rowLength != 0 && u.rowLength != width) return false;
  if (u.skipRows != 0 || u.skipPixels != 0) return false;
  const uint32_t bytes = type == GL_UNSIGNED_BYTE ? uint32_t(__glComponentCount(format, type)) : 2;
  if (u.swapBytes && type != GL_UNSIGNED_BYTE) return false;
  // The converter reads rows without gaps, so padded rows are refused: three GL_RGB byte texels
  // take 9 bytes and alignment 4 would pad them, while four take 12 and pass.
  if (u.alignment > 0 && (size_t(width) * bytes) % size_t(u.alignment) != 0) return false;
  // The routines apply no scale, bias or color map, so each of these must be at its neutral
  // setting.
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
      // The destination row starts afresh from the full level width, border included, while s
      // simply runs on from one source row to the next.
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
  // A sub-image takes only these three codes; another code returns false even where the table has
  // an entry for it.
  if (code != 0x08010710 && code != 0xe1010710 && code != 0x08010720) return false;
  return convertRect(level, pixels, x0, y0, width, height, code);
}
