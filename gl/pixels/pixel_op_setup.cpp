// Filling a PixelOpRecord for drawing, reading, copying and for a
// frame-buffer source, and loading the pixel-store state into its sides.
#include <cmath>
#include "pixel_op.h"

namespace {
// Window z × depthScale as an unsigned depth value: the far plane of a
// 32-bit buffer is 0xFFFFFFFF, not a wrapped negative number.
uint32_t fragmentDepth(const RenderingContext* ctx) {
  // The product is taken in double because a float cannot hold 4294967295; it would round up to
  // 4294967296 and the clamp below would compare against the wrong limit.
  const double z = double(ctx->rasterPos.winCoords[2]) * double(ctx->depthScale);
  // The negated test also catches NaN, so NaN, zero and negative depths all give 0 before the
  // integer conversion, which is undefined for NaN and for values of -1 or less.
  if (!(z > 0.0)) return 0;
  return z >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(z);
}

// Describes a side that has no client memory: spans of 4-byte floats in native byte order. Skips,
// row length, alignment and directAccess are left as they were, so a caller that depends on them
// sets them itself.
void frameBufferSide(ClientImageLayout* side, GLenum format) {
  side->format = format;
  side->type = GL_FLOAT;
  side->elementSize = 4;
  side->swapBytes = 0;
  side->data = nullptr;
}

GLenum frameBufferColorFormat(const RenderingContext* ctx) {
  return ctx->visualConfig.visualFlags.rgba ? GLenum(GL_RGBA) : GLenum(GL_COLOR_INDEX);
}

// The raster position and the zoom of a draw or a copy.
void drawPosition(RenderingContext* ctx, PixelOpRecord* op) {
  op->rasterXY[0] = ctx->rasterPos.winCoords[0];
  op->rasterXY[1] = ctx->rasterPos.winCoords[1];
  op->fragmentZ = fragmentDepth(ctx);
  op->pixelZoom[0] = ctx->pixelZoomX;
  // A zoom of exactly 0 counts as direction -1, here and for y.
  op->xDirection = op->pixelZoom[0] > 0.0f ? 1 : -1;
  if (ctx->yInverted) {
    // Inverted buffers number their rows from the top, so the zoom changes sign: a y zoom of 2
    // becomes -2. yDirection is worked out after this and so describes buffer rows, not GL's
    // upward y.
    op->pixelZoom[1] = -ctx->pixelZoomY;
  } else {
    op->pixelZoom[1] = ctx->pixelZoomY;
    op->rasterXY[1] += ctx->windowBiasUlp;
  }
  op->yDirection = op->pixelZoom[1] > 0.0f ? 1 : -1;
}

void readPosition(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y) {
  op->readX = static_cast<GLfloat>(int64_t(x) + ctx->windowOffsetX);
  // The sum is done in 64 bits so that a large x or y cannot overflow an int. In an inverted
  // buffer 480 rows high with no window offset, y = 0 reads row 479 and y = 479 reads row 0.
  const int64_t row = ctx->yInverted ? int64_t(ctx->drawableHeight) + ctx->windowOffsetY - y - 1
                                     : int64_t(y) + ctx->windowOffsetY;
  op->readY = static_cast<GLfloat>(row);
}

void loadStore(ClientImageLayout* side, const PixelStoreState& store, int32_t width) {
  side->swapBytes = store.swapBytes;
  side->lsbFirst = store.lsbFirst;
  side->skipPixels = store.skipPixels;
  side->skipRows = store.skipRows;
  side->alignment = store.alignment;
  // A row length of 0 means that rows are as long as the image, so op->width must be set before a
  // store is loaded.
  side->rowLength = store.rowLength > 0 ? store.rowLength : width;
}
}  // namespace

void __glInitDrawPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const GLvoid* pixels) {
  drawPosition(ctx, op);
  op->width = width;
  op->height = height;
  op->source.format = format;
  op->source.type = type;
  op->source.data = const_cast<GLvoid*>(pixels);
  // Colour indices drawn into an RGBA visual have to leave the pipeline as RGBA; any other format
  // reaches the frame buffer side unchanged.
  frameBufferSide(&op->dest, format == GL_COLOR_INDEX && ctx->visualConfig.visualFlags.rgba ? GLenum(GL_RGBA) : format);
  op->imageDimensions = 2;
}

void __glInitReadPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, GLvoid* pixels) {
  readPosition(ctx, op, x, y);
  op->width = width;
  op->height = height;
  op->dest.format = format;
  op->dest.type = type;
  op->dest.data = pixels;
  // Reads are not zoomed: a unit x zoom and a raster x of 0 replace whatever the record held.
  op->pixelZoom[0] = 1.0f;
  op->rasterXY[0] = 0.0f;
  // Must follow the assignment of op->width, which stands in for a row length of 0.
  __glLoadPackStore(ctx, op);
  frameBufferSide(&op->source, frameBufferColorFormat(ctx));
  op->source.directAccess = 0;
  op->imageDimensions = 2;
}

void __glInitCopyPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width, GLsizei height,
                          GLenum format) {
  drawPosition(ctx, op);
  // A copy needs both positions: the raster position and zoom say where it lands, the read
  // position where it comes from.
  readPosition(ctx, op, x, y);
  op->width = width;
  op->height = height;
  frameBufferSide(&op->dest, format);
  frameBufferSide(&op->source, frameBufferColorFormat(ctx));
  op->source.directAccess = 0;
  op->clearAlpha = 0;
  op->clampComponents = 1;
  op->scaleToColorMax = 1;
  op->rawComponents = 0;
  op->imageDimensions = 2;
}

void __glSetPixelOpFrameBufferSource(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width,
                                     GLsizei height) {
  readPosition(ctx, op, x, y);
  op->width = width;
  op->height = height;
  ClientImageLayout* s = &op->source;
  frameBufferSide(s, frameBufferColorFormat(ctx));
  s->lsbFirst = 0;
  // The source side is laid out as a tight image of width pixels, so skips or row lengths from an
  // earlier use of the record do not carry over.
  s->skipPixels = s->skipRows = 0;
  s->rowLength = width;
  s->alignment = 1;
  s->directAccess = 0;
  op->pixelZoom[0] = 1.0f;
  op->rasterXY[0] = 0.0f;
}

void __glLoadUnpackStore(RenderingContext* ctx, PixelOpRecord* op, int plainImage) {
  // A plain image ignores the context's unpack state and takes the constant one below, whose row
  // length falls back to op->width.
  if (!plainImage) return loadStore(&op->source, ctx->unpackState, op->width);
  const PixelStoreState plain{0, 0, 0, 0, 0, 1};
  loadStore(&op->source, plain, op->width);
}

void __glLoadPackStore(RenderingContext* ctx, PixelOpRecord* op) { loadStore(&op->dest, ctx->packState, op->width); }
