// The read buffer as rows of red, green, blue, alpha bytes, for the copies
// into texture levels and colour tables.
#pragma once
#include "gl/pixels/pixel_op.h"

// Receives `count` pixels of source row `row` (0 the lowest), the first of
// them at column `column` of the destination.
using ReadRowSink = void (*)(void* target, int32_t row, int32_t column, const uint8_t* rgba, int32_t count);

// Reads the rectangle of a record that __glSetPixelOpFrameBufferSource and
// __glClipReadRect filled, inside the read buffer's access bracket; the
// destination's skip pixels and rows give the place of each row. Each
// component is c / the front buffer's maximum, stored as trunc(c × 255 + 0.5).
void __glReadFrameBufferRows(RenderingContext* ctx, PixelOpRecord* op, ReadRowSink sink, void* target);
