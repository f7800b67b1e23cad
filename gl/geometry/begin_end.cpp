// glBegin and glEnd, and the begin procedure of each triangle-family mode.
#include "primitives.h"
#include "empty_procs.h"
#include "gl_error.h"
#include "redispatch.h"
#include "wgl_process.h"

// Returns true only when the caller should run the mode's begin procedure. beginState is 0 outside
// a primitive, 1 inside one and 2 when validation is due.
bool __glEnterBegin(RenderingContext* ctx, GLenum mode) {
  ctx->currentPrimitive = mode;
  if (ctx->beginState == 2) {
    ctx->validateProc(ctx);
    // Cleared before the redispatch; left at 2, a glBegin that comes back here would validate
    // again.
    ctx->beginState = 0;
    // Validation may have installed another glBegin (the vertex cache's).
    __glRedispatchBegin(mode);
    // The redispatched call has dealt with the mode, so running the begin procedure here would
    // start it twice.
    return false;
  }
  if (ctx->beginState == 1) return __glSetError(GL_INVALID_OPERATION), false;
  // This bounds the beginProcs subscript: 9 (GL_POLYGON) passes, 10 is rejected.
  if (mode > GL_POLYGON) return __glSetError(GL_INVALID_ENUM), false;
  ctx->beginState = 1;
  return true;
}

extern "C" void glBegin(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glEnterBegin(ctx, mode)) ctx->beginProcs[mode](ctx);
}

extern "C" void glEnd() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (ctx->beginState != 1) return __glSetError(GL_INVALID_OPERATION);
  // Runs while beginState is still 1 and currentPrimitive still names the mode; both are reset
  // afterwards.
  ctx->endProc(ctx);
  ctx->currentPrimitive = ~0u;
  ctx->beginState = 0;
}

void __glEndPoints(RenderingContext* ctx) {
  ctx->primitiveVertexProc = __glEmptyProc;
  ctx->endProc = __glEndPoints;
}

namespace {
// Rewinds the vertex buffer and sets the procedure for the first vertex. endProc is left alone, so
// a mode needing its own must set it, as __glBeginPolygon does.
void startPrimitive(RenderingContext* ctx, VertexProc first) {
  ctx->vertexWritePointer = ctx->vertexBuffer;
  ctx->primitiveVertexProc = first;
  ctx->completePendingVertices = __glCompleteBufferedVertices;
}
}  // namespace

void __glBeginTriangles(RenderingContext* ctx) { startPrimitive(ctx, __glTriangleVertex1); }
void __glBeginTriangleStrip(RenderingContext* ctx) { startPrimitive(ctx, __glTriangleStripVertex1); }
void __glBeginTriangleFan(RenderingContext* ctx) { startPrimitive(ctx, __glFanVertex1); }
void __glBeginQuads(RenderingContext* ctx) { startPrimitive(ctx, __glQuadVertex1); }
void __glBeginQuadStrip(RenderingContext* ctx) { startPrimitive(ctx, __glQuadStripVertex1); }

void __glBeginPolygon(RenderingContext* ctx) {
  startPrimitive(ctx, ctx->triangleVertexProcs.polygonVertex);
  ctx->endProc = ctx->triangleVertexProcs.polygonEnd;
  ctx->lineStippleReset = 0;
}

// Indexed directly by the glBegin mode, so the order must follow the GL constants from GL_POINTS
// (0) to GL_POLYGON (9).
const ContextProc CoreBeginProcs[10] = {
    __glBeginPoints,    __glBeginLines,         __glBeginLineLoop,    __glBeginLineStrip, __glBeginTriangles,
    __glBeginTriangleStrip, __glBeginTriangleFan, __glBeginQuads, __glBeginQuadStrip, __glBeginPolygon,
};
