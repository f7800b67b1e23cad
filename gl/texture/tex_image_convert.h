// Moving client images into texture levels and back.
#pragma once
#include "rendering_context.h"

// The fast conversions' key: client format, client type, the level's base
// format and its bits per texel.
inline uint32_t __glTexImageLayoutCode(GLenum format, GLenum type, GLenum base, uint32_t bits) {
  return (format & 0xff) << 24 | (type & 0xff) << 16 | (base & 0xff) << 8 | bits;
}

// Whether the unpack and pixel-transfer state let an image be read as
// width × height texels without gaps or changes.
bool __glTexImageFastAllowed(const RenderingContext* ctx, GLint width, GLenum format, GLenum type);
// Converts the whole image when the layout code and the level's storage have
// a direct conversion.
bool __glConvertTexImageFast(TextureLevel* level, const void* pixels, GLint width, GLint height, uint32_t code);

// The same for a rectangle of the level at column x0, row y0 (border
// included), for the 16-bit RGB and 32-bit conversions of RGBA or BGRA bytes.
bool __glConvertTexSubImageFast(TextureLevel* level, const void* pixels, GLint x0, GLint y0, GLint width,
                                GLint height, uint32_t code);

// Start and stride of a client image of width × height pixels of `bytes`
// bytes under a pixel-store state; plain images are packed.
struct ByteImageRows {
  size_t first;
  size_t stride;
};
ByteImageRows __glByteImageRows(const PixelStoreState& store, bool plain, GLint width, uint32_t bytes);

// Unsigned-byte client images of the common formats into any level storage,
// with the unpack row length, skips and alignment (plain: packed rows).
// Other images store nothing.
void __glStoreTexImageBytes(RenderingContext* ctx, TextureLevel* level, GLint row0, GLint width, GLint height,
                            GLenum format, GLenum type, const void* pixels, bool plain);
// The same into the rectangle at column x0, row y0 of the level.
void __glStoreTexSubImageBytes(RenderingContext* ctx, TextureLevel* level, GLint x0, GLint y0, GLint width,
                               GLint height, GLenum format, GLenum type, const void* pixels, bool plain);
// Client pixels of an unsigned-byte format as red, green, blue, alpha bytes
// (an index in red); the bytes one pixel takes, 0 for a format not read.
uint32_t __glByteImageComponents(GLenum format);
void __glByteImagePixelToRgba(GLenum format, const uint8_t* s, uint8_t* rgba);
// One texel of a storage format from red, green, blue, alpha bytes.
void __glStoreTexelBytes(uint32_t storage, const uint8_t* rgba, uint8_t* texel);
// A level read back as GL_RGBA / GL_UNSIGNED_BYTE with the pack state; other
// formats and types write nothing.
void __glReadTexImageBytes(RenderingContext* ctx, const TextureLevel* level, GLint row0, GLint width, GLint height,
                           GLenum format, GLenum type, void* pixels);
