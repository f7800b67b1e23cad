// The stencil buffer: one byte per pixel, and four tables indexed by the
// stored value (the test result and the values after a failed test, a
// failed depth test and a passed one) with the write mask folded in.
#include "frame_buffers.h"
#include "gl/spanlets/comparisons.h"
#include "gl_error.h"
#include "pixel_memory.h"

namespace {
uint8_t* stencilAddress(StencilBuffer* b, int32_t x, int32_t y) {
  return __glElementAddress(b->header.description, b->header.context, x, y);
}

int32_t tableSize(const RenderingContext* ctx) {
  const int32_t bits = ctx->visualConfig.stencilBits;
  // One entry for each value the bits can hold: 16 for 4 bits, and never more than 256, since a
  // pixel is one byte.
  return 1 << (bits > 8 ? 8 : bits);
}

// Without tables (their allocation failed) every pixel passes and keeps its value.
void applyTable(StencilBuffer* b, const uint8_t* table, int32_t x, int32_t y) {
  if (!table) return;
  uint8_t* a = stencilAddress(b, x, y);
  *a = table[*a];
}
}  // namespace

void __glStoreStencil(StencilBuffer* b, int32_t x, int32_t y, uint32_t value) {
  // Bits outside the write mask keep their stored value: with mask 0x0F, storing 0x3C over 0xA5
  // gives 0xAC.
  const uint8_t mask = uint8_t(b->header.context->stencilWriteMask);
  uint8_t* a = stencilAddress(b, x, y);
  *a = uint8_t((*a & ~mask) | (value & mask));
}

uint32_t __glFetchStencil(StencilBuffer* b, int32_t x, int32_t y) { return *stencilAddress(b, x, y); }

uint8_t __glTestStencil(StencilBuffer* b, int32_t x, int32_t y) {
  if (!b->passTable) return 1;
  // The table was built from masked values too, so masking the index here selects an entry with
  // the same result.
  return b->passTable[*stencilAddress(b, x, y) & b->header.context->stencilValueMask];
}

void __glStencilOpFail(StencilBuffer* b, int32_t x, int32_t y) { applyTable(b, b->failTable, x, y); }
void __glStencilOpDepthFail(StencilBuffer* b, int32_t x, int32_t y) { applyTable(b, b->depthFailTable, x, y); }
void __glStencilOpDepthPass(StencilBuffer* b, int32_t x, int32_t y) { applyTable(b, b->depthPassTable, x, y); }

void __glClearStencilBuffer(StencilBuffer* b) {
  RenderingContext* ctx = b->header.context;
  BufferDescription* desc = b->header.description;
  if (!ctx || !desc) return;
  const uint8_t c = uint8_t(ctx->stencilClearValue);
  const uint8_t wm = uint8_t(ctx->stencilWriteMask);
  // Only a mask of exactly all the stencil bits, such as 0xFF for 8 bits, allows whole bytes to be
  // set. Any other mask takes the merging loop.
  const bool allBits = ctx->stencilWriteMask == uint32_t(tableSize(ctx) - 1);
  if (ctx->beginPixelAccess(ctx, BufferStencil)) {
    const int32_t* box = ctx->clipBox;
    const int32_t w = box[2] - box[0];
    // The box's right and bottom limits are exclusive. Testing w here keeps a negative width from
    // becoming a huge size in memset.
    for (int32_t y = box[1]; w > 0 && y < box[3]; ++y) {
      uint8_t* a = __glElementAddress(desc, ctx, box[0], y);
      if (allBits) {
        std::memset(a, c, size_t(w));
        continue;
      }
      for (int32_t i = 0; i < w; ++i) a[i] = uint8_t((a[i] & ~wm) | (c & wm));
    }
  }
  // Called even when beginPixelAccess failed, so the two calls stay paired.
  ctx->endPixelAccess(ctx, BufferStencil);
}

void __glInitStencilBuffer(StencilBuffer* b) {
  __glInitBufferObject(&b->header);
  // No table is allocated here; the first build by __glValidateStencilBuffer does that.
  b->header.freeProc = __glFreeStencilTables;
  b->validateProc = __glValidateStencilBuffer;
  b->storeProc = __glStoreStencil;
  b->fetchProc = __glFetchStencil;
  b->testProc = __glTestStencil;
  b->failOpProc = __glStencilOpFail;
  b->depthFailOpProc = __glStencilOpDepthFail;
  b->depthPassOpProc = __glStencilOpDepthPass;
  b->clearProc = __glClearStencilBuffer;
}

void __glValidateStencilBuffer(RenderingContext* ctx, StencilBuffer*) {
  // Reference and write mask are folded into the tables, so a change to either takes effect only
  // if one of these bits is set. The bits are not cleared here.
  if (ctx->dirtyBits2 & (DirtyStencilFunc | DirtyStencilOp)) __glBuildStencilTables(ctx);
}

void __glBuildStencilTables(RenderingContext* ctx) {
  StencilBuffer* b = &ctx->stencilBuffer;
  const int32_t n = tableSize(ctx);
  if (!b->passTable) {
    // One block holds all four tables, and passTable owns it. With 256 entries they start at 0,
    // 256, 512 and 768. After a failed allocation all stay null, and the next build tries again.
    auto* block = static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, size_t(4 * n)));
    if (!block) return __glSetError(GL_OUT_OF_MEMORY);
    b->passTable = block;
    b->failTable = block + n;
    b->depthFailTable = block + 2 * n;
    b->depthPassTable = block + 3 * n;
  }
  const uint32_t valueMask = ctx->stencilValueMask & 0xFF;
  const uint32_t reference = ctx->stencilRef & valueMask;
  // The reference is the left operand. With value mask 0x0F, reference 0x13 and stored value 0x23
  // both become 3, so GL_EQUAL passes.
  for (int32_t s = 0; s < n; ++s) b->passTable[s] = comparisonHolds(ctx->stencilFunc, reference, uint32_t(s) & valueMask);
  // The value mask applies to the test only: GL_REPLACE writes the reference without it.
  const uint32_t ref = ctx->stencilRef & 0xFF, wm = ctx->stencilWriteMask & 0xFF;
  __glFillStencilOpTable(ctx, b->failTable, ctx->stencilOpFail, ref, wm);
  __glFillStencilOpTable(ctx, b->depthFailTable, ctx->stencilOpDepthFail, ref, wm);
  __glFillStencilOpTable(ctx, b->depthPassTable, ctx->stencilOpDepthPass, ref, wm);
}

void __glFillStencilOpTable(RenderingContext* ctx, uint8_t* table, GLenum op, uint32_t ref, uint32_t wm) {
  const int32_t n = tableSize(ctx);
  for (int32_t s = 0; s < n; ++s) {
    uint32_t v;
    switch (op) {
      case GL_ZERO: v = 0; break;
      case GL_REPLACE: v = ref; break;
      // Holds at the largest value instead of wrapping: with 8 bits, 255 stays 255.
      case GL_INCR: v = s == n - 1 ? uint32_t(s) : uint32_t(s) + 1; break;
      case GL_DECR: v = s == 0 ? 0u : uint32_t(s) - 1; break;
      case GL_INVERT: v = ~uint32_t(s) & 0xFF; break;
      // GL_KEEP and any unlisted operation leave the value as it is.
      default: v = uint32_t(s); break;
    }
    // The mask is applied after the operation, so a carry can be lost: 0x0F incremented under mask
    // 0x0F becomes 0x00.
    table[s] = uint8_t((uint32_t(s) & ~wm) | (v & wm));
  }
}

void __glFreeStencilTables(BufferHeader* buffer, RenderingContext* ctx) {
  // The cast relies on the header being the first member of StencilBuffer.
  auto* b = reinterpret_cast<StencilBuffer*>(buffer);
  if (b->passTable) ctx->imports.freeMemory(ctx, b->passTable);
  // The other three point into the freed block, so all are cleared; a later build then allocates
  // anew.
  b->passTable = b->failTable = b->depthFailTable = b->depthPassTable = nullptr;
}
