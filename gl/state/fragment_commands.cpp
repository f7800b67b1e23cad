// State commands of the fragment operations: alpha, blend, logic op, clear
// values, write masks, depth and stencil.
#include "float_conversion.h"
#include "state_command.h"

namespace {
// The eight comparison names are consecutive, from GL_NEVER (0x0200) to GL_ALWAYS (0x0207), so a
// range test covers them.
bool isComparison(GLenum func) { return func >= GL_NEVER && func <= GL_ALWAYS; }

// These values are scattered (GL_ZERO is 0, GL_INVERT belongs to the logic ops), so a range test
// would not do.
bool isStencilOp(GLenum op) {
  return op == GL_ZERO || op == GL_INVERT || op == GL_KEEP || op == GL_REPLACE || op == GL_INCR || op == GL_DECR;
}
}  // namespace

extern "C" void glAlphaFunc(GLenum func, GLclampf ref) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isComparison(func)) return __glSetError(GL_INVALID_ENUM);
  // A NaN reference becomes 0, because __glClampRange returns the lower bound for it.
  ctx->alphaRef = __glClampRange(ref, 0.0f, 1.0f);
  ctx->alphaFunc = func;
  __glMarkDirty(ctx, DirtyGeneral, DirtyAlphaTable);
}

extern "C" void glBlendFunc(GLenum sfactor, GLenum dfactor) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The two ranges differ on purpose: the source accepts GL_DST_COLOR, its complement and
  // GL_SRC_ALPHA_SATURATE but not GL_SRC_COLOR, while the destination accepts GL_SRC_COLOR and its
  // complement but none of those three.
  bool srcOk = sfactor == GL_ZERO || sfactor == GL_ONE || (sfactor >= GL_SRC_ALPHA && sfactor <= GL_SRC_ALPHA_SATURATE);
  bool dstOk = dfactor == GL_ZERO || dfactor == GL_ONE || (dfactor >= GL_SRC_COLOR && dfactor <= GL_ONE_MINUS_DST_ALPHA);
  // Both factors are checked before either is stored, so a refused call keeps the old pair intact.
  if (!srcOk || !dstOk) return __glSetError(GL_INVALID_ENUM);
  ctx->blendSrc = sfactor;
  ctx->blendDst = dfactor;
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glLogicOp(GLenum opcode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The sixteen logic operations are consecutive, from GL_CLEAR (0x1500) to GL_SET (0x150F).
  if (opcode < GL_CLEAR || opcode > GL_SET) return __glSetError(GL_INVALID_ENUM);
  ctx->logicOp = opcode;
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glClearAccum(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  GLfloat* c = ctx->accumClearColor;
  // Accumulation values are signed, so the range is [-1, 1] rather than the [0, 1] of
  // glClearColor.
  c[0] = __glClampRange(red, -1.0f, 1.0f);
  c[1] = __glClampRange(green, -1.0f, 1.0f);
  c[2] = __glClampRange(blue, -1.0f, 1.0f);
  c[3] = __glClampRange(alpha, -1.0f, 1.0f);
  __glMarkDirty(ctx, DirtyGeneral);
}

// The clear colour and index are read only by glClear: no validation.
extern "C" void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  GLfloat* c = ctx->clearColor;
  c[0] = __glClampRange(red, 0.0f, 1.0f);
  c[1] = __glClampRange(green, 0.0f, 1.0f);
  c[2] = __glClampRange(blue, 0.0f, 1.0f);
  c[3] = __glClampRange(alpha, 0.0f, 1.0f);
}

extern "C" void glClearIndex(GLfloat c) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Four fraction bits kept, masked to the buffer's index bits.
  uint32_t fixed = static_cast<uint32_t>(__glTruncateToInt(double(c) * 16.0));
  // With an index maximum of 255 the mask is 4095. An index of 300.25 becomes 4804, is masked to
  // 708 and ends as 44.25: the whole part wraps modulo 256 and the fraction survives.
  fixed &= (__glIndexMaximum(ctx) << 4) | 15u;
  ctx->clearIndex = static_cast<GLfloat>(fixed) * 0.0625f;
}

extern "C" void glClearDepth(GLclampd depth) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  ctx->depthClearValue = __glClampRange(depth, 0.0, 1.0);
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glClearStencil(GLint s) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Extra bits are dropped, not clamped: with a maximum of 255, 256 becomes 0 and -1 becomes 255.
  // glStencilFunc treats its reference differently.
  ctx->stencilClearValue = static_cast<uint16_t>(static_cast<GLuint>(s) & __glStencilMaximum(ctx));
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  uint8_t* m = ctx->colorWriteMask;
  // The bytes are kept as given, not reduced to 0 or 1.
  m[0] = red;
  m[1] = green;
  m[2] = blue;
  m[3] = alpha;
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glIndexMask(GLuint mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Bits above the index width are dropped, so a mask of all ones is stored as the index maximum.
  ctx->indexWriteMask = mask & __glIndexMaximum(ctx);
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glDepthFunc(GLenum func) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isComparison(func)) return __glSetError(GL_INVALID_ENUM);
  ctx->depthFunc = func;
  // The depth function and the depth write mask are marked with DirtyDepth alone, without
  // DirtyGeneral.
  __glMarkDirty(ctx, DirtyDepth);
}

extern "C" void glDepthMask(GLboolean flag) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  ctx->depthWriteMask = flag;
  __glMarkDirty(ctx, DirtyDepth);
}

extern "C" void glStencilFunc(GLenum func, GLint ref, GLuint mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isComparison(func)) return __glSetError(GL_INVALID_ENUM);
  GLuint maximum = __glStencilMaximum(ctx);
  // The reference is clamped, not masked: with a maximum of 255, -3 becomes 0 and 300 becomes 255.
  // The sign test must come first, since -3 cast to GLuint is a huge number that would end up as
  // 255.
  ctx->stencilRef = static_cast<uint16_t>(ref < 0 ? 0u : (GLuint(ref) > maximum ? maximum : GLuint(ref)));
  ctx->stencilFunc = func;
  ctx->stencilValueMask = static_cast<uint16_t>(mask & maximum);
  __glMarkDirty(ctx, DirtyGeneral, DirtyStencilFunc);
}

extern "C" void glStencilMask(GLuint mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  ctx->stencilWriteMask = static_cast<uint16_t>(mask & __glStencilMaximum(ctx));
  // The write mask shares DirtyStencilFunc with the comparison state, so changing either one marks
  // both for validation.
  __glMarkDirty(ctx, DirtyGeneral, DirtyStencilFunc);
}

extern "C" void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // All three operations must be valid before the first is stored; one bad name leaves the
  // previous set whole.
  if (!isStencilOp(fail) || !isStencilOp(zfail) || !isStencilOp(zpass)) return __glSetError(GL_INVALID_ENUM);
  ctx->stencilOpFail = fail;
  ctx->stencilOpDepthFail = zfail;
  ctx->stencilOpDepthPass = zpass;
  __glMarkDirty(ctx, DirtyGeneral, DirtyStencilOp);
}
