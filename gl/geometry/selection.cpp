// Selection: primitives that survive clipping and culling record hits for the
// current name stack; the name commands.
#include "feedback.h"
#include "primitives.h"
#include "command_context.h"

// Keeps at most one hit record open. The first primitive after a name change writes the name
// count, the depth twice and the names. Later primitives only widen the two depths in place, until
// a name command clears selectHitPending.
void __glRecordSelectHit(RenderingContext* ctx, float windowZ) {
  if (ctx->selectOverflow) return;
  // Vertices made by clipping can fall slightly outside the depth range.
  float z = windowZ < 0.0f ? 0.0f : windowZ;
  // The negated test also catches NaN, which fails every comparison and would otherwise reach the
  // integer conversion. Either way the depth becomes depthMax, so d stays within 0 to uintMax.
  if (!(z <= ctx->depthMax)) z = ctx->depthMax;
  // In double the product is exact and the quotient rounds once: single
  // precision would round z x uintMax to 24 bits first.
  const GLuint d = GLuint(double(z) * double(ctx->uintMax) / double(ctx->depthMax));
  if (ctx->selectHitPending) {
    GLuint* depths = ctx->selectHitDepths;
    if (d < depths[0]) depths[0] = d;
    if (d > depths[1]) depths[1] = d;
    return;
  }
  ctx->selectHitPending = 1;
  GLuint* out = ctx->selectPointer;
  GLuint* const end = ctx->selectBuffer + ctx->selectSize;
  const GLuint names = GLuint(ctx->nameStackPointer - ctx->nameStack);
  auto put = [&](GLuint word) {
    if (out >= end) return false;
    *out++ = word;
    return true;
  };
  bool complete = put(names);
  ++ctx->selectHitCount;
  // Remembers where the minimum and maximum go, so that later hits can update them without knowing
  // the length of the record.
  ctx->selectHitDepths = out;
  complete = complete && put(d) && put(d);
  for (const GLuint* name = ctx->nameStack; complete && name < ctx->nameStackPointer; ++name) complete = put(*name);
  // A record that does not fit keeps the words already written. With two names it needs five
  // words: if four are left, the count, both depths and the first name go in, and the second name
  // sets the overflow. From then on no hit is recorded, though this one has been counted.
  if (!complete) {
    ctx->selectPointer = end;
    ctx->selectOverflow = 1;
    return;
  }
  ctx->selectPointer = out;
}

void __glSelectPointProc(RenderingContext* ctx, VertexRecord* v) { __glRecordSelectHit(ctx, v->winCoords[2]); }

// Depth is linear along a line, so its two ends give the extremes.
void __glSelectLineProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  __glRecordSelectHit(ctx, a->winCoords[2]);
  __glRecordSelectHit(ctx, b->winCoords[2]);
}

void __glSelectTriangleProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  if (ctx->enables & EnableCullFace) {
    const bool p = __glSignedArea(a, b, c) >= 0.0f;
    // An inverted y axis mirrors the winding, so it swaps the meaning of the sign. With GL_CCW and
    // no inversion a positive area is front; with inversion it is back. A zero area counts as
    // positive.
    const bool front = ((ctx->frontFace == GL_CCW) != bool(ctx->yInverted)) ? p : !p;
    switch (ctx->cullFaceMode) {
      case GL_FRONT_AND_BACK: return;
      case GL_FRONT:
        if (front) return;
        break;
      case GL_BACK:
        if (!front) return;
        break;
      default: break;
    }
  }
  __glRecordSelectHit(ctx, a->winCoords[2]);
  __glRecordSelectHit(ctx, b->winCoords[2]);
  __glRecordSelectHit(ctx, c->winCoords[2]);
}

namespace {
// Name commands act only in GL_SELECT mode; every change closes the open hit.
RenderingContext* nameStackContext() {
  RenderingContext* ctx = __glContextOutsideBeginEnd();
  return ctx && ctx->renderMode == GL_SELECT ? ctx : nullptr;
}
}  // namespace

extern "C" void glInitNames() {
  RenderingContext* ctx = nameStackContext();
  if (!ctx) return;
  ctx->nameStackPointer = ctx->nameStack;
  ctx->selectHitPending = 0;
}

extern "C" void glLoadName(GLuint name) {
  RenderingContext* ctx = nameStackContext();
  if (!ctx) return;
  // An empty stack has no top entry to replace, and index -1 would lie before the array. The early
  // return also leaves the open hit as it was.
  if (ctx->nameStackPointer == ctx->nameStack) return __glSetError(GL_INVALID_OPERATION);
  ctx->nameStackPointer[-1] = name;
  ctx->selectHitPending = 0;
}

extern "C" void glPushName(GLuint name) {
  RenderingContext* ctx = nameStackContext();
  if (!ctx) return;
  // nameStackPointer is one past the top entry, so it equals this limit exactly when the stack is
  // full.
  if (ctx->nameStackPointer >= ctx->nameStack + ctx->maxNameStackDepth) return __glSetError(GL_STACK_OVERFLOW);
  *ctx->nameStackPointer++ = name;
  ctx->selectHitPending = 0;
}

extern "C" void glPopName() {
  RenderingContext* ctx = nameStackContext();
  if (!ctx) return;
  if (ctx->nameStackPointer == ctx->nameStack) return __glSetError(GL_STACK_UNDERFLOW);
  --ctx->nameStackPointer;
  ctx->selectHitPending = 0;
}
