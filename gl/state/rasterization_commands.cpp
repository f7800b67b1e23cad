// State commands of points, lines, polygons and shading.
#include "image_unpack.h"
#include "size_quantization.h"
#include "state_command.h"

namespace {
bool isFace(GLenum face) { return face == GL_FRONT || face == GL_BACK || face == GL_FRONT_AND_BACK; }
}  // namespace

extern "C" void glPointSize(GLfloat size) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The negated comparison also rejects NaN, which size <= 0 would let through.
  if (!(size > 0.0f)) return __glSetError(GL_INVALID_VALUE);
  // The requested size is kept as given because glGet returns it; the rounded and quantised forms
  // are derived from it here and must be updated together with it.
  ctx->pointSize = size;
  ctx->pointSizeInt = __glRoundSize(size);
  ctx->pointSizeQuantized = __glQuantizePointSize(ctx, size);
  __glMarkDirty(ctx, DirtyPoints);
}

extern "C" void glLineWidth(GLfloat width) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // As for points, zero, negative values and NaN are refused before any field changes.
  if (!(width > 0.0f)) return __glSetError(GL_INVALID_VALUE);
  ctx->lineWidth = width;
  ctx->lineWidthInt = __glRoundSize(width);
  ctx->lineWidthQuantized = __glQuantizeLineWidth(ctx, width);
  __glMarkDirty(ctx, DirtyLines);
}

extern "C" void glLineStipple(GLint factor, GLushort pattern) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // The factor is clamped to 1..256 before it is narrowed to 16 bits, so 0 is stored as 1 and
  // 65537 as 256 instead of wrapping to 1.
  ctx->lineStippleRepeat = static_cast<uint16_t>(factor < 1 ? 1 : (factor > 256 ? 256 : factor));
  ctx->lineStipplePattern = pattern;
  __glMarkDirty(ctx, DirtyLines);
}

extern "C" void glPolygonMode(GLenum face, GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (mode != GL_POINT && mode != GL_LINE && mode != GL_FILL) return __glSetError(GL_INVALID_ENUM);
  if (!isFace(face)) return __glSetError(GL_INVALID_ENUM);
  // GL_FRONT_AND_BACK passes both tests and so sets both sides.
  if (face != GL_BACK) ctx->polygonModeFront = mode;
  if (face != GL_FRONT) ctx->polygonModeBack = mode;
  // Polygons drawn as points or lines depend on the point or line state too, so those groups are
  // marked as well.
  uint32_t marks = DirtyPolygons;
  if (mode == GL_POINT) marks |= DirtyPoints;
  if (mode == GL_LINE) marks |= DirtyLines;
  __glMarkDirty(ctx, marks);
}

extern "C" void glPolygonStipple(const GLubyte* mask) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  __glUnpackStipple(ctx, mask, ctx->polygonStipple);
  // The optional hook receives only the context, so the new pattern must be unpacked into it
  // first.
  if (ctx->convertStipple) ctx->convertStipple(ctx);
  __glMarkDirty(ctx, DirtyPolygons);
}

extern "C" void glPolygonOffset(GLfloat factor, GLfloat units) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  // Any values are accepted. If both are zero, the raster-mode word leaves RasterPolygonOffset
  // clear.
  ctx->polygonOffsetFactor = factor;
  ctx->polygonOffsetUnits = units;
  __glMarkDirty(ctx, DirtyPolygons);
}

extern "C" void glCullFace(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isFace(mode)) return __glSetError(GL_INVALID_ENUM);
  ctx->cullFaceMode = mode;
  __glMarkDirty(ctx, DirtyPolygons);
}

extern "C" void glFrontFace(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (mode != GL_CW && mode != GL_CCW) return __glSetError(GL_INVALID_ENUM);
  ctx->frontFace = mode;
  __glMarkDirty(ctx, DirtyPolygons);
}

extern "C" void glShadeModel(GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) return __glSetError(GL_INVALID_ENUM);
  ctx->shadeModel = mode;
  __glMarkDirty(ctx, DirtyGeneral);
}

extern "C" void glHint(GLenum target, GLenum mode) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (mode != GL_DONT_CARE && mode != GL_FASTEST && mode != GL_NICEST) return __glSetError(GL_INVALID_ENUM);
  // Indexed by the target's distance from the first hint: perspective, point, line, polygon, fog.
  static constexpr uint32_t kHintMarks[5] = {DirtyGeneral, DirtyPoints, DirtyLines, DirtyPolygons, DirtyGeneral};
  // The subtraction is unsigned, so a target below the first hint wraps to a large number and the
  // single comparison rejects both sides.
  uint32_t index = target - GL_PERSPECTIVE_CORRECTION_HINT;
  if (index >= 5) return __glSetError(GL_INVALID_ENUM);
  ctx->hints[index] = mode;
  __glMarkDirty(ctx, kHintMarks[index]);
}
