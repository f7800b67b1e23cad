// Client images packed tightly: the layout a display list keeps an image in,
// and the one the rasterizer's bitmaps and the polygon stipple are read into.
// Rows follow each other with no gaps and no skipped pixels; a GL_BITMAP row
// is whole bytes, the first pixel in the most significant bit, the bits
// after the last pixel 0; other types keep their elements in host order.
#pragma once
#include "rendering_context.h"

// Bytes of the packed image (GL_BITMAP: (width + 7) / 8 bytes a row and
// component); formed in 64 bits and saturated, so a size that cannot be
// held never wraps to a small one.
uint64_t __glImageByteSize(GLsizei width, GLsizei height, GLenum format, GLenum type);

// Packs `depth` images of `height` rows from client memory, read through the
// unpack pixel-store state. A null source is never read: the destination's
// image is zeroed instead.
void __glUnpackClientImage(RenderingContext* ctx, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                           GLenum type, const GLvoid* source, GLvoid* destination);
void __glUnpackClientImage2D(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             const GLvoid* source, GLvoid* destination);
