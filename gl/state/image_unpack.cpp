/*
 * Moves the 32 x 32 polygon stipple between client memory and the driver as a one-bit image;
 * reading converts at once, while writing only fills in a PixelOpRecord that describes the copy.
 */
#include "image_unpack.h"
#include "gl/lists/client_image.h"
#include "gl/pixels/pixel_op.h"

// Rounds up to whole bytes: 32 pixels take 4 bytes, 33 take 5.
size_t __glBitmapRowBytes(size_t width) { return (width + 7) / 8; }

void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]) {
  __glUnpackClientImage2D(ctx, 32, 32, GL_COLOR_INDEX, GL_BITMAP, source, destination);
}

void __glSetupStipplePack(RenderingContext* ctx, PixelOpRecord* op, GLubyte* destination) {
  op->width = op->height = 32;
  op->pixelZoom[0] = op->pixelZoom[1] = 1.0f;
  ClientImageLayout& s = op->source;
  s.format = GL_COLOR_INDEX;
  s.type = GL_BITMAP;
  s.data = ctx->polygonStipple;
  s.swapBytes = s.lsbFirst = 0;
  s.skipPixels = s.skipRows = 0;
  // The driver's own copy has 32 / 8 = 4 bytes a row, so an alignment of 4 adds no padding.
  s.rowLength = 32;
  s.alignment = 4;
  op->dest.format = GL_COLOR_INDEX;
  op->dest.type = GL_BITMAP;
  op->dest.data = destination;
  __glLoadPackStore(ctx, op);
  op->imageDimensions = 2;
}
