// The clear epochs of 24-bit depth buffers: a fast clear advances the epoch
// in the top byte of every stored word, so that words of older epochs
// compare as cleared. Counting down the buffer compares with GL_LESS or
// GL_LEQUAL, counting up with GL_GREATER or GL_GEQUAL; when an epoch phase
// runs out the compare direction and the depth range flip.
#include "depth_epoch.h"
#include "frame_buffers.h"
#include "gl/geometry/viewport.h"
#include "wgl_process.h"

namespace {
bool lessFamily(GLenum f) { return f == GL_LESS || f == GL_LEQUAL; }
bool greaterFamily(GLenum f) { return f == GL_GREATER || f == GL_GEQUAL; }

GLenum mirrored(GLenum f) {
  switch (f) {
    case GL_LESS: return GL_GREATER;
    case GL_LEQUAL: return GL_GEQUAL;
    case GL_GREATER: return GL_LESS;
    case GL_GEQUAL: return GL_LEQUAL;
    default: return f;
  }
}

class DrawableLockScope {
 public:
  explicit DrawableLockScope(RenderingContext* ctx) : d_(ctx ? ctx->drawable : nullptr) {
    if (d_) __wglEnterDrawableLock(d_->lock);
  }
  ~DrawableLockScope() {
    if (d_) __wglLeaveDrawableLock(d_->lock);
  }
  DrawableLockScope(const DrawableLockScope&) = delete;
  DrawableLockScope& operator=(const DrawableLockScope&) = delete;

 private:
  DrawableBuffers* d_;
};
}  // namespace

GLenum __glDepthFunctionInUse(GLenum depthFunc, uint8_t flipped) { return flipped ? mirrored(depthFunc) : depthFunc; }

bool __glDepthDirectionAgrees(const DepthClearState* s, GLenum testFunc) {
  if (s->epochStep == kDepthEpochCountDown) return lessFamily(testFunc);
  if (s->epochStep == kDepthEpochCountUp) return greaterFamily(testFunc);
  return true;
}

bool __glDepthClearAtFarEnd(const RenderingContext* ctx) {
  const GLenum f = ctx->depthFunc;
  const double c = ctx->depthClearValue;
  return (lessFamily(f) && c == 1.0) || (greaterFamily(f) && c == 0.0);
}

// When a phase runs out the next one starts beyond its 128 epochs, in the
// direction that keeps the user's function: flipped while the function's
// direction is the other one. Between flips the function in use follows the
// user's function at every call.
void __glFlipDepthEpoch(DepthBuffer* b) {
  RenderingContext* ctx = b->header.context;
  DepthClearState* s = b->clearState;
  if (!ctx || !s) return;
  const GLenum f = ctx->depthFunc;
  bool phaseChanged = false;
  if (s->epochStep == kDepthEpochCountDown && s->epoch == 0xFF000000u) {
    s->epoch = 0x80000000u;
    s->epochStep = kDepthEpochCountUp;
    s->flipped = lessFamily(f);
    phaseChanged = true;
  } else if (s->epochStep == kDepthEpochCountUp && s->epoch == 0) {
    s->epoch = 0x7F000000u;
    s->epochStep = kDepthEpochCountDown;
    s->flipped = greaterFamily(f);
    phaseChanged = true;
  } else if (s->epochStep == 0) {
    s->flipped = 0;
  }
  b->testFunc = __glDepthFunctionInUse(f, s->flipped);
  if (!phaseChanged) return;
  __glApplyDepthRange(ctx);
  __glGetCurrentContext()->beginState = 2;
  ctx->dirtyBits |= DirtyDepth;
}

uint32_t __glDepthClearValue(DepthBuffer* b) {
  __glFlipDepthEpoch(b);
  const DepthClearState* s = b->clearState;
  const double c = b->header.context->depthClearValue;
  const uint32_t m = b->maxValue;
  const uint32_t far = (m >> s->valueShift) + s->epoch;
  if (!s->flipped) {
    if (c >= 1.0) return far;
    if (c > 0.0) return (uint32_t(double(m) * c) >> s->valueShift) + s->epoch;
    return s->epoch;
  }
  if (c <= 0.0) return far;
  if (c < 1.0) return (uint32_t(double(m) * (1.0 - c)) >> s->valueShift) + s->epoch;
  return s->epoch;
}

void __glChooseDepthFragmentTest(RenderingContext* ctx, DepthBuffer* b, int32_t index) {
  DrawableLockScope lock(ctx);
  if (DepthClearState* s = b->clearState) {
    s->fastClearAllowed = 0;
    if (s->epochStep != 0)
      s->fastClearAllowed = __glDepthClearAtFarEnd(ctx) && __glDepthDirectionAgrees(s, b->testFunc) ? 1 : 0;
  }
  b->testProc = DepthFragmentTestPicks[size_t(index)];
}

int __glChooseDepthTestProc(RenderingContext* ctx) {
  if (!(ctx->rasterModeFlags & RasterDepthBuffer)) return 0;
  DepthBuffer* b = &ctx->depthBuffer;
  {
    DrawableLockScope lock(ctx);
    __glFlipDepthEpoch(b);
  }
  const BufferDescription* d = b->header.description;
  const int32_t bits = d ? d->bitsPerElement : ctx->visualConfig.depthBits;
  const int32_t index = int32_t((b->testFunc - GL_NEVER) & 7) + (ctx->depthWriteMask ? 0 : 8) + (bits > 16 ? 16 : 0);
  if (ctx->visualConfig.visualFlags.hasDepth && b->pickTestProc) b->pickTestProc(ctx, b, index);
  ctx->depthCompareProc = DepthComparePicks[size_t(index)];
  return index;
}

bool __glDepthRangeFlipped(RenderingContext* ctx) {
  if (!ctx->visualConfig.visualFlags.hasDepth) return false;
  DrawableLockScope lock(ctx);
  return ctx->depthBuffer.clearState && ctx->depthBuffer.clearState->flipped;
}
