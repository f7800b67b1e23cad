// The 32 x 32 polygon stipple read from and written to client memory through
// the unpack and pack pixel-store states (GL_COLOR_INDEX, GL_BITMAP).
#pragma once
#include "rendering_context.h"

struct PixelOpRecord;

// Bytes of one row of a packed bitmap: whole bytes, no padding.
size_t __glBitmapRowBytes(size_t width);
// Writes 32 rows of 4 bytes, the first pixel of a row in the most
// significant bit of its first byte.
void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]);
// The record that moves the stipple into the caller's memory under the pack
// pixel-store state.
void __glSetupStipplePack(RenderingContext* ctx, PixelOpRecord* op, GLubyte* destination);
