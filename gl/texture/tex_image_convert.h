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
