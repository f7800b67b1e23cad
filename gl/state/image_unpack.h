// The 32 x 32 polygon stipple read from client memory through the unpack
// pixel-store state (GL_COLOR_INDEX, GL_BITMAP).
#pragma once
#include "rendering_context.h"

// Writes 32 rows of 4 bytes, the first pixel of a row in the most
// significant bit of its first byte.
void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]);
