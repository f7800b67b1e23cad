#include "viewport.h"
#include "command_context.h"
#include "gl/raster/frame_buffers.h"

// Set-rectangle procedure of the bound drawable; arrives with the drawables.
void __wglSetDrawableRect(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height)
    __attribute__((weak));

extern "C" void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
  if (width > ctx->maxViewportWidth) width = ctx->maxViewportWidth;
  if (height > ctx->maxViewportHeight) height = ctx->maxViewportHeight;
  ctx->viewport = {x, y, width, height};
  ctx->viewportChanged(ctx);
  ctx->vertexCacheKey = -1;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x1;
}

void __glApplyViewport(RenderingContext* ctx) {
  const ViewportRect& vp = ctx->viewport;
  float* t = ctx->viewportTransform;
  float hw = float(vp.width) * 0.5f;
  float hh = float(vp.height) * 0.5f;
  t[kViewXScale] = hw;
  t[kViewXOffset] = (float(vp.x) + ctx->windowOffsetXf) + hw;
  if (ctx->yInverted) {
    t[kViewYScale] = -hh;
    t[kViewYOffset] = (float(ctx->drawableHeight) - ctx->windowBiasUlp) - (float(vp.y) + hh) + ctx->windowOffsetYf;
  } else {
    t[kViewYScale] = hh;
    t[kViewYOffset] = (float(vp.y) + ctx->windowOffsetYf) + hh;
  }
  __glUpdateViewportBox(ctx);
}

void __glUpdateViewportBox(RenderingContext* ctx) { ctx->matrixChangedProc(ctx, &ctx->modelviewTop->composite); }

extern "C" void glDepthRange(GLclampd zNear, GLclampd zFar) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  __glSetDepthRange(ctx, zNear, zFar);
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x81;
}

namespace {
double clampUnit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
}  // namespace

void __glSetDepthRange(RenderingContext* ctx, double zNear, double zFar) {
  ctx->depthRangeNear = clampUnit(zNear);
  ctx->depthRangeFar = clampUnit(zFar);
  __glApplyDepthRange(ctx);
}

void __glApplyDepthRange(RenderingContext* ctx) {
  double n = ctx->depthRangeNear, f = ctx->depthRangeFar;
  // The depth buffer's fast clear may run its compare direction flipped.
  if (__glDepthRangeFlipped(ctx)) {
    n = 1.0 - n;
    f = 1.0 - f;
  }
  double half = double(0.5f * ctx->depthMax);
  ctx->viewportTransform[kViewZScale] = float((f - n) * half);
  ctx->viewportTransform[kViewZOffset] = float((n + f) * half);
}

extern "C" void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (width < 0 || height < 0) return __glSetError(GL_INVALID_VALUE);
  ViewportRect& box = ctx->scissorBox;
  if (box.x == x && box.y == y && box.width == width && box.height == height) return;
  box = {x, y, width, height};
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x100;
  ctx->updateClipBox(ctx);
  ctx->scissorChanged(ctx);
}

void __glUpdateClipBounds(RenderingContext* ctx) {
  int32_t w = ctx->drawableWidth, h = ctx->drawableHeight;
  int32_t x0 = 0, y0 = 0, x1 = w, y1 = h;
  if (ctx->enables & EnableScissorTest) {
    // The far edges in 64 bits: a huge extent clamps to the drawable
    // instead of wrapping.
    const ViewportRect& s = ctx->scissorBox;
    const int64_t sx1 = int64_t(s.x) + s.width, sy1 = int64_t(s.y) + s.height;
    if (sx1 < 0 || sy1 < 0 || sx1 <= s.x || sy1 <= s.y || s.x >= w || s.y >= h) {
      x0 = y0 = x1 = y1 = 0;
    } else {
      x0 = s.x < 0 ? 0 : s.x;
      y0 = s.y < 0 ? 0 : s.y;
      x1 = sx1 > w ? w : int32_t(sx1);
      y1 = sy1 > h ? h : int32_t(sy1);
    }
  }
  if (ctx->yInverted) {
    int32_t top = h - y1, bottom = h - y0;
    y0 = top;
    y1 = bottom;
  }
  if (ctx->drawable && __wglSetDrawableRect) __wglSetDrawableRect(ctx->drawable, x0, y0, x1 - x0, y1 - y0);
  ctx->clipBox[0] = x0 + ctx->windowOffsetX;
  ctx->clipBox[1] = y0 + ctx->windowOffsetY;
  ctx->clipBox[2] = x1 + ctx->windowOffsetX;
  ctx->clipBox[3] = y1 + ctx->windowOffsetY;
}

void __glAllocClipPlanes(RenderingContext* ctx) {
  ctx->clipPlanes = static_cast<float(*)[4]>(
      ctx->imports.allocZeroed(ctx, size_t(ctx->maxClipPlanes), 4 * sizeof(float)));
}

extern "C" void glClipPlane(GLenum plane, const GLdouble* equation) {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  if (!ctx) return;
  if (plane < GL_CLIP_PLANE0 || plane - GL_CLIP_PLANE0 >= uint32_t(ctx->maxClipPlanes))
    return __glSetError(GL_INVALID_ENUM);
  float eq[4] = {float(equation[0]), float(equation[1]), float(equation[2]), float(equation[3])};
  MatrixStackEntry* mv = ctx->modelviewTop;
  if (mv->inverseStale) ctx->updateInverseMatrix(ctx, mv);
  mv->inverse.transformProcs[2](ctx->clipPlanes[plane - GL_CLIP_PLANE0], eq, &mv->inverse);
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x1;
}

float __glWindowXToViewport(RenderingContext* ctx, float x) { return x - ctx->windowOffsetXf; }

float __glWindowYToViewport(RenderingContext* ctx, float y) {
  if (ctx->yInverted) return (float(ctx->drawableHeight) - ctx->windowBiasUlp) - (y - ctx->windowOffsetYf);
  return y - ctx->windowOffsetYf;
}
