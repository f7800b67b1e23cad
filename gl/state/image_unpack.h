// The 32 x 32 polygon stipple read from and written to client memory through
// the unpack and pack pixel-store states (GL_COLOR_INDEX, GL_BITMAP).
#pragma once
#include "rendering_context.h"

// Bytes of one row of a packed bitmap: whole bytes, no padding.
size_t __glBitmapRowBytes(size_t width);
// Unpacks a client bitmap (GL_COLOR_INDEX, GL_BITMAP) through `store` into
// `height` packed rows, the first pixel of a row in the most significant bit.
void __glUnpackBitmap(const PixelStoreState& store, const GLubyte* source, size_t width, size_t height,
                      uint8_t* destination);
// Writes 32 rows of 4 bytes, the first pixel of a row in the most
// significant bit of its first byte.
void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]);
// Writes the stipple's bits at their packed places; the other bits of the
// client's bytes are kept.
void __glPackStipple(RenderingContext* ctx, const uint8_t source[128], GLubyte* destination);
