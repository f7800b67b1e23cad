// glDrawPixels' proc: unsigned-byte images at zoom ±1 with no per-fragment
// operation in effect go straight into the memory of a 16-bit RGBA or an
// 8-bit colour-index buffer; everything else takes the general path.
#include "frame_span_procs.h"
#include "pixel_generic.h"
#include "wgl/drawables.h"

namespace {
using DirectPath = void (*)(RenderingContext* ctx, PixelOpRecord* op);

// Any of these flags sends the image to the general path. Dither and alpha test are left out
// because choosePath handles them.
constexpr uint32_t kFragmentOperations = RasterDepthBuffer | RasterTexture | RasterPolygonStipple | RasterStencil |
                                         RasterLogicOp | RasterBlend | RasterMaskedWrite | RasterFogPixel |
                                         RasterFogVertex;

// Exact comparison; a NaN zoom fails both tests.
bool unitZoom(GLfloat z) { return z == 1.0f || z == -1.0f; }

// Index and colour settings are checked together whatever the format, so a red bias also keeps an
// index image off the direct path.
bool neutralTransfer(const RenderingContext* ctx) {
  if (ctx->pixelMapColor || ctx->pixelIndexOffset != 0 || ctx->pixelIndexShift != 0) return false;
  for (int c = 0; c < 4; ++c)
    if (ctx->pixelColorBias[c] != 0.0f || ctx->pixelColorScale[c] != 1.0f) return false;
  return true;
}

// The one colour buffer drawn into, addressable in memory.
const BufferDescription* drawnBuffer(const RenderingContext* ctx) {
  // The direct paths write through a single buffer description, so drawing to both buffers is
  // refused.
  if (ctx->drawBufferMask == 0 || ctx->drawToBoth || !ctx->drawColorBuffer) return nullptr;
  const BufferDescription* d = ctx->drawColorBuffer->header.description;
  return d && d->bufferBase ? d : nullptr;
}

// A true result guarantees that drawnBuffer is not null, which choosePath relies on when it
// dereferences it.
bool directCandidate(const RenderingContext* ctx, GLenum type, const GLvoid* pixels) {
  return pixels && type == GL_UNSIGNED_BYTE && !(ctx->rasterModeFlags & kFragmentOperations) &&
         unitZoom(ctx->pixelZoomX) && unitZoom(ctx->pixelZoomY) && neutralTransfer(ctx) && drawnBuffer(ctx);
}

DirectPath choosePath(const RenderingContext* ctx, GLenum format) {
  const int32_t bytes = drawnBuffer(ctx)->bytesPerElement;
  const uint32_t m = ctx->rasterModeFlags;
  if (!ctx->visualConfig.visualFlags.rgba) {
    const bool front = (m & RasterFrontBuffer) != 0;
    // The index path copies whole rows without cutting them to clip rectangles, so the front
    // buffer is excluded.
    return format == GL_COLOR_INDEX && bytes == 1 && !front ? __glDrawPixelsDirectIndex : nullptr;
  }
  if (bytes != 2) return nullptr;
  const bool dither = (m & RasterDither) != 0, alphaTest = (m & RasterAlphaTest) != 0;
  // No direct path combines the two.
  if (dither && alphaTest) return nullptr;
  // The ordered path reads an alpha byte from the pixel, so just the four-component formats
  // qualify.
  if (alphaTest)
    return format == GL_RGBA || format == GL_ABGR_EXT || format == GL_BGRA_EXT ? __glDrawPixelsDirectRgbaOrdered
                                                                                : nullptr;
  if (format == GL_RGB) return dither ? __glDrawPixelsDirectRgbMasked : __glDrawPixelsDirectRgb;
  if (format == GL_RGBA) return __glDrawPixelsDirectRgba;
  return nullptr;
}
}  // namespace

void __glDrawPixelsProc(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid* pixels, int plainImage) {
  const uint32_t mask = __glPixelAccessMask(ctx->bufferAccessNeeds, format);
  // endPixelAccess runs with the same mask whether or not this succeeds; a failure draws nothing.
  if (ctx->beginPixelAccess(ctx, mask)) {
    DirectPath path = directCandidate(ctx, type, pixels) ? choosePath(ctx, format) : nullptr;
    if (path) {
      PixelOpRecord op{};
      __glInitDrawPixelsOp(ctx, &op, width, height, format, GL_UNSIGNED_BYTE, pixels);
      __glLoadUnpackStore(ctx, &op, plainImage);
      // Clipping can change the source skips, so the unpack layout is computed after it. A false
      // result means there is nothing to draw.
      if (__glClipZoomedRect(ctx, &op)) {
        __glComputeUnpackLayout(&op);
        path(ctx, &op);
      }
    } else {
      __glDrawPixelsGeneric(ctx, width, height, format, type, pixels, plainImage);
    }
  }
  ctx->endPixelAccess(ctx, mask);
}
