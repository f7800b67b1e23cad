// The stencil test, the stage that sorts its pixels by the depth result, and
// the stencil operations. The stencil buffer has one byte per pixel; the
// stages use the low byte of the reference and of both masks.
#include "comparisons.h"
#include "spanlet_stages.h"
#include "spanlet_walk.h"

using namespace spanlet;

namespace {

// Builds the passing subset of the mask bit by bit: position starts at bit 31 and moves down in
// step with the stencil address. Uncovered pixels are stepped over without being read. With one
// byte per pixel, pixelStep serves as the byte step unscaled.
template <GLenum Func>
uint32_t stencilPassMask(uint32_t mask, const SpanletRecord* record, uint32_t ref, uint32_t valueMask) {
  const uint8_t* stencil = record->stencilPtr.ptr;
  const intptr_t step = record->pixelStep;
  uint32_t passed = 0, position = kFirstPosition;
  walkChunk(
      mask, [&](bool covered) { if (covered && comparisonHolds(Func, ref, *stencil & valueMask)) passed |= position; },
      [&] {
        stencil = offsetBy(stencil, step);
        position >>= 1;
      });
  return passed;
}

// Reference and stored byte are both cut to the value mask before they are compared, with the
// reference on the left. With value mask 0x0F, reference 0x13 counts as 3 and stored 0x25 as 5, so
// GL_LESS passes.
uint32_t passingPixels(uint32_t mask, const SpanletRecord* record, const RenderingContext* ctx) {
  const uint32_t valueMask = ctx->stencilValueMask & 0xFF;
  const uint32_t ref = ctx->stencilRef & valueMask;
  switch (ctx->stencilFunc) {
    case GL_NEVER: return 0;
    case GL_LESS: return stencilPassMask<GL_LESS>(mask, record, ref, valueMask);
    case GL_LEQUAL: return stencilPassMask<GL_LEQUAL>(mask, record, ref, valueMask);
    case GL_GREATER: return stencilPassMask<GL_GREATER>(mask, record, ref, valueMask);
    case GL_GEQUAL: return stencilPassMask<GL_GEQUAL>(mask, record, ref, valueMask);
    case GL_EQUAL: return stencilPassMask<GL_EQUAL>(mask, record, ref, valueMask);
    case GL_NOTEQUAL: return stencilPassMask<GL_NOTEQUAL>(mask, record, ref, valueMask);
    // GL_ALWAYS ends here, as does a value that is no comparison; the stencil buffer is not read.
    default: return mask;
  }
}

// The new byte of stored byte s under write mask w.
template <GLenum Op>
inline uint32_t stencilUpdate(uint32_t s, uint32_t w, uint32_t ref) {
  if constexpr (Op == GL_ZERO) return s & ~w;
  if constexpr (Op == GL_REPLACE) return (s & ~w) | (ref & w);
  // The limit is tested on the whole stored byte, before the write mask applies. With s = 0x1F and
  // w = 0x0F, s + 1 is 0x20, whose low nibble is 0, and the result is 0x10.
  if constexpr (Op == GL_INCR) return s < 255 ? ((s + 1) & w) | (s & ~w) : s;
  if constexpr (Op == GL_DECR) return s > 0 ? ((s - 1) & w) | (s & ~w) : s;
  if constexpr (Op == GL_INVERT) return (~s & w) | (s & ~w);
}

template <GLenum Op>
void stencilOperation(uint32_t mask, SpanletRecord* record) {
  const RenderingContext* ctx = record->spanContext;
  // The reference is not cut by stencilValueMask here: that mask belongs to the test, while
  // GL_REPLACE writes the reference under the write mask alone.
  const uint32_t w = ctx->stencilWriteMask & 0xFF, ref = ctx->stencilRef & 0xFF;
  uint8_t* stencil = record->stencilPtr.ptr;
  const intptr_t step = record->pixelStep;
  walkChunk(
      mask, [&](bool covered) { if (covered) *stencil = static_cast<uint8_t>(stencilUpdate<Op>(*stencil, w, ref)); },
      [&] { stencil = offsetBy(stencil, step); });
}

}  // namespace

void __glStencilTestSpanlet(uint32_t mask, SpanletRecord* record) {
  RenderingContext* ctx = record->spanContext;
  const uint32_t passed = passingPixels(mask, record, ctx);
  // Stored before any successor runs and also when it is 0, because __glStencilDepthResultSpanlet
  // finds the depth failures by comparing its own mask with this one.
  record->stencilPassMask = passed;
  if (const uint32_t failed = mask & ~passed) ctx->stencilFailOp(failed, record);
  if (passed) ctx->afterStencilStage(passed, record);
}

void __glStencilDepthResultSpanlet(uint32_t mask, SpanletRecord* record) {
  RenderingContext* ctx = record->spanContext;
  // With stencilPassMask 0xF0000000 and an incoming mask of 0xC0000000, the pixels 0x30000000
  // passed the stencil test and failed the depth test. An incoming mask of 0 sends all
  // stencil-passed pixels to depthFailOp.
  if (const uint32_t depthFailed = record->stencilPassMask & ~mask) ctx->depthFailOp(depthFailed, record);
  if (mask) {
    ctx->depthPassOp(mask, record);
    ctx->afterStencilUpdate(mask, record);
  }
}

void __glStencilOpZeroSpanlet(uint32_t mask, SpanletRecord* record) { stencilOperation<GL_ZERO>(mask, record); }
void __glStencilOpReplaceSpanlet(uint32_t mask, SpanletRecord* record) { stencilOperation<GL_REPLACE>(mask, record); }
void __glStencilOpIncrSpanlet(uint32_t mask, SpanletRecord* record) { stencilOperation<GL_INCR>(mask, record); }
void __glStencilOpDecrSpanlet(uint32_t mask, SpanletRecord* record) { stencilOperation<GL_DECR>(mask, record); }
void __glStencilOpInvertSpanlet(uint32_t mask, SpanletRecord* record) { stencilOperation<GL_INVERT>(mask, record); }

SpanletProc __glChooseStencilOpSpanlet(GLenum op) {
  switch (op) {
    // The stages call their operation pointers without a null test, so keeping the value needs a
    // real procedure that does nothing.
    case GL_KEEP: return __glEmptyProc;
    case GL_ZERO: return __glStencilOpZeroSpanlet;
    case GL_REPLACE: return __glStencilOpReplaceSpanlet;
    case GL_INCR: return __glStencilOpIncrSpanlet;
    case GL_DECR: return __glStencilOpDecrSpanlet;
    case GL_INVERT: return __glStencilOpInvertSpanlet;
    default: return nullptr;
  }
}
