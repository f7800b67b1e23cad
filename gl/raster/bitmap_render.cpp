/*
 * Draws a bitmap in two stages. The device entry packs the client's image into a temporary block,
 * hands the request to ctx->bitmapSpanProc and frees the block once that returns. The generic
 * renderer takes such a request, builds one fragment from the raster position and stores it at the
 * set bits inside the clip box. Even an empty bitmap goes through both stages, because the raster
 * position still has to move.
 */
#include "bitmap_render.h"
#include <cmath>
#include <cstdint>
#include "frame_buffers.h"
#include "gl/geometry/feedback.h"
#include "gl/lists/client_image.h"
#include "gl/state/image_unpack.h"
#include "primitive_fragments.h"
#include "wgl/gl_error.h"

namespace {
void moveRasterPosition(RenderingContext* ctx, const BitmapImage* b) {
  ctx->rasterPos.winCoords[0] += b->xmove;
  ctx->rasterPos.winCoords[1] += GLfloat(ctx->yStep) * b->ymove;
}

int64_t truncatedOrigin(double v) {
  if (!(v == v)) return 0;
  return v < -4e18 ? int64_t(-4e18) : v > 4e18 ? int64_t(4e18) : int64_t(v);
}

// One colour, depth and fog result serves the whole bitmap; storeBits changes only x and y between
// stores.
Fragment bitmapFragment(RenderingContext* ctx) {
  Fragment f{};
  const VertexRecord& r = ctx->rasterPos;
  const PreparedVertex p = __glPrepareVertex(ctx, &r);
  for (int i = 0; i < 4; ++i) f.color[i] = p.color[i];
  f.z = __glFragmentDepth(p.z);
  if ((ctx->rasterModeFlags & RasterTexture) && ctx->textureFragmentProc) {
    const GLfloat* tc = r.texCoords[0];   // unit 0 is the one sampled
    const GLfloat w = tc[3] == 0.0f ? 0.0f : 1.0f / tc[3];
    ctx->textureFragmentProc(ctx, f.color, tc[0] * w, tc[1] * w, ctx->constOne);
  }
  if ((ctx->enables & EnableFog) && ctx->fogFragmentProc) ctx->fogFragmentProc(ctx, &f, r.eyeCoords[2]);
  return f;
}

// Stores the set bits inside the clip box; only the rows and columns that
// can meet it are visited.
void storeBits(RenderingContext* ctx, const BitmapImage* b, Fragment f) {
  const int64_t x0 = truncatedOrigin(double(ctx->rasterPos.winCoords[0]) - b->xorig);
  // With yStep -1 the offset and the row order both flip: raster y 100 and yorig 2 put row 0 at
  // 102 and row 1 at 101.
  const int64_t y0 = truncatedOrigin(double(ctx->rasterPos.winCoords[1]) - double(ctx->yStep) * b->yorig);
  const int64_t step = ctx->yStep < 0 ? -1 : 1;
  const int32_t* box = ctx->clipBox;
  const size_t rowBytes = __glBitmapRowBytes(size_t(b->width));
  const ClippedRange columns = __glClipRange(x0, x0 + b->width, box[0], box[2]);
  if (columns.empty()) return;
  for (int64_t row = 0; row < b->height; ++row) {
    const int64_t y = y0 + row * step;
    if (y < box[1] || y >= box[3]) continue;
    const uint8_t* bytes = b->bits + size_t(row) * rowBytes;
    f.y = int32_t(y);
    for (int64_t x = columns.lo; x < columns.hi; ++x) {
      const size_t c = size_t(x - x0);
      // The most significant bit is the leftmost pixel: column 10 is in byte 1, shifted right by
      // 5.
      if (!((bytes[c >> 3] >> (7 - (c & 7))) & 1)) continue;
      f.x = int32_t(x);
      ctx->storeFragment(ctx->drawColorBuffer, &f);
    }
  }
}
}  // namespace

void __glRenderBitmapGeneric(RenderingContext* ctx, const void* image) {
  const BitmapImage* b = static_cast<const BitmapImage*>(image);
  // An invalid raster position suppresses the move as well as the drawing.
  if (!ctx->rasterPosValid) return;
  if (ctx->renderMode == GL_FEEDBACK) __glFeedbackBitmap(ctx, &ctx->rasterPos);
  if (ctx->renderMode == GL_RENDER && b->bits && b->width > 0 && b->height > 0 && ctx->storeFragment) {
    const Fragment f = bitmapFragment(ctx);
    if (__glOpenBufferAccess(ctx)) storeBits(ctx, b, f);
    __glCloseBufferAccess(ctx);
  }
  moveRasterPosition(ctx, b);
}

void __glRenderBitmapDevice(RenderingContext* ctx, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove, const GLubyte* bitmap) {
  BitmapImage request{width, height, xorig, yorig, xmove, ymove, nullptr};
  // No pixels to unpack, but the request still goes on with null bits so that xmove and ymove take
  // effect.
  if (width < 1 || height < 1 || !bitmap) return ctx->bitmapSpanProc(ctx, &request);
  const uint64_t bytes = __glImageByteSize(width, height, GL_COLOR_INDEX, GL_BITMAP);
  uint8_t* packed = bytes <= SIZE_MAX ? static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, size_t(bytes))) : nullptr;
  // Returning here leaves the raster position where it was.
  if (!packed) return __glSetError(GL_OUT_OF_MEMORY);
  __glUnpackClientImage2D(ctx, width, height, GL_COLOR_INDEX, GL_BITMAP, bitmap, packed);
  request.bits = packed;
  ctx->bitmapSpanProc(ctx, &request);
  ctx->imports.freeMemory(ctx, packed);
}
