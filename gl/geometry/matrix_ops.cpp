// Operations on the top of the stack of matrixMode. A modelview operation is
// applied to the matrix and straight to the composite; a projection operation
// marks nothing, bumps the projection serial and rebuilds the composite.
#include <cmath>
#include <cstring>
#include "matrix.h"

// Each operation edits the top matrix of the stack matrixMode selects and puts the new transform
// ahead of the old one: target = argument × target. The GL commands build an argument and pass it
// with an operation to __glDoMatrixOp, which applies it and has the matrix's transforms chosen
// again. A modelview change can be repeated on the composite because A × (M × P) = (A × M) × P.
// Projection is the right-hand factor, so its changes need a full product. matrixChangedProc runs
// last, once the composite's elements are in place.
void __glMultMatrixTyped(RenderingContext* ctx, TransformMatrix* target, const void* argument) {
  const TransformMatrix* a = static_cast<const TransformMatrix*>(argument);
  ctx->multiplyMatrix(target, a, target);
  target->matrixType = __glCombineMatrixTypes(a->matrixType, target->matrixType);
}

namespace {
// A scaled or translated identity needs the next wider type, or transforms chosen by type would
// ignore the change. The other types already allow for a scale and a translation, so they stay.
void lowerIdentityType(TransformMatrix* t) {
  if (t->matrixType == kMatrixIdentity) t->matrixType = kMatrixScaleTranslate;
}
}  // namespace

// Multiplying by a diagonal matrix from the left scales rows 0 to 2 and leaves row 3, the
// translation, alone. With m[12] = 5, a scale of 2 sends x = 1 to 7, not 12. Column 3 is scaled
// too, because the target may be a composite with a projective column.
void __glScaleMatrix(RenderingContext*, TransformMatrix* target, const void* argument) {
  const float* s = static_cast<const float*>(argument);
  float* m = target->m;
  for (int row = 0; row < 3; ++row)
    for (int j = 0; j < 4; ++j) m[4 * row + j] *= s[row];
  lowerIdentityType(target);
}

// Only row 3 changes, by the offset carried through rows 0 to 2, so the update works in place.
// With m[0] = 2 and m[12] = 0, a translation of 3 in x gives m[12] = 6.
void __glTranslateMatrix(RenderingContext*, TransformMatrix* target, const void* argument) {
  const float* t = static_cast<const float*>(argument);
  float* m = target->m;
  for (int j = 0; j < 4; ++j) m[12 + j] += t[0] * m[j] + t[1] * m[4 + j] + t[2] * m[8 + j];
  lowerIdentityType(target);
}

// Copying the projection's serial marks this composite as made from that projection. The
// composite's type is not set here; matrixChangedProc must follow to do that.
void __glRebuildComposite(RenderingContext* ctx) {
  MatrixStackEntry* mv = ctx->modelviewTop;
  mv->compositeSerial = ctx->projectionTop->compositeSerial;
  ctx->multiplyMatrix(&mv->composite, &mv->matrix, &ctx->projectionTop->matrix);
}

namespace {
// The inverse is only flagged; whoever needs it tests inverseStale and has it recomputed, so a run
// of matrix commands does not invert at every step.
void markModelviewChanged(RenderingContext* ctx) {
  ctx->modelviewTop->inverseStale = 1;
  ctx->beginState = 2;
  ctx->dirtyBits |= 0x400;
}

// The bump must come first: the rebuild copies the new serial into the modelview top. Modelview
// entries further down keep their old serial and are rebuilt when a pop reaches them.
void projectionChanged(RenderingContext* ctx) {
  __glBumpProjectionSerial(ctx);
  __glRebuildComposite(ctx);
  ctx->matrixChangedProc(ctx, &ctx->modelviewTop->composite);
}
}  // namespace

void __glDoMatrixOp(RenderingContext* ctx, const void* argument, MatrixOperation operation) {
  switch (ctx->matrixMode) {
    case GL_TEXTURE: {
      TransformMatrix* t = &ctx->textureMatrixTop->matrix;
      operation(ctx, t, argument);
      ctx->chooseMatrixTransforms(ctx, t);
      break;
    }
    case GL_PROJECTION: {
      TransformMatrix* p = &ctx->projectionTop->matrix;
      operation(ctx, p, argument);
      ctx->chooseMatrixTransforms(ctx, p);
      projectionChanged(ctx);
      break;
    }
    default: {
      MatrixStackEntry* mv = ctx->modelviewTop;
      operation(ctx, &mv->matrix, argument);
      ctx->chooseMatrixTransforms(ctx, &mv->matrix);
      markModelviewChanged(ctx);
      // The argument is read a second time here, so an operation must not modify it.
      operation(ctx, &mv->composite, argument);
      ctx->matrixChangedProc(ctx, &mv->composite);
      break;
    }
  }
}

void __glLoadCurrentMatrix(RenderingContext* ctx, const TransformMatrix* m) {
  switch (ctx->matrixMode) {
    case GL_TEXTURE: {
      TransformMatrix* t = &ctx->textureMatrixTop->matrix;
      ctx->copyMatrix(t, m);
      ctx->chooseMatrixTransforms(ctx, t);
      break;
    }
    case GL_PROJECTION: {
      TransformMatrix* p = &ctx->projectionTop->matrix;
      ctx->copyMatrix(p, m);
      ctx->chooseMatrixTransforms(ctx, p);
      projectionChanged(ctx);
      break;
    }
    default: {
      MatrixStackEntry* mv = ctx->modelviewTop;
      ctx->copyMatrix(&mv->matrix, m);
      ctx->chooseMatrixTransforms(ctx, &mv->matrix);
      markModelviewChanged(ctx);
      // A load replaces the old matrix outright, so the composite cannot be updated by the same
      // step and is multiplied afresh.
      __glRebuildComposite(ctx);
      ctx->matrixChangedProc(ctx, &mv->composite);
      break;
    }
  }
}

namespace {
// Compares bits, so -0.0f does not count as zero. A rotation about such an axis merely gets the
// wider affine type.
bool isPositiveZero(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u == 0;
}
}  // namespace

void __glRotate(RenderingContext* ctx, float angle, float ax, float ay, float az) {
  float axis[3] = {ax, ay, az};
  ctx->normalizeVector(axis, axis);
  float x = axis[0], y = axis[1], z = axis[2];
  float radians = angle * 0.017453292f;
  float s = std::sin(radians), c = std::cos(radians), t = 1.0f - c;
  TransformMatrix r;
  __glMatrixIdentity(&r);
  r.m[0] = x * x + (1.0f - x * x) * c;
  r.m[5] = y * y + (1.0f - y * y) * c;
  r.m[10] = z * z + (1.0f - z * z) * c;
  // At 90 degrees about z, s = 1 and c = 0, so m[1] = 1, m[4] = -1 and m[0] = m[5] = 0: the point
  // (1, 0) goes to (0, 1).
  r.m[1] = t * x * y + z * s;
  r.m[4] = t * x * y - z * s;
  r.m[2] = t * x * z - y * s;
  r.m[8] = t * x * z + y * s;
  r.m[6] = t * y * z + x * s;
  r.m[9] = t * y * z - x * s;
  // A turn about z mixes x and y only and leaves z separate, which is what the planar transforms
  // rely on.
  r.matrixType = isPositiveZero(x) && isPositiveZero(y) ? kMatrixPlanar : kMatrixAffine;
  __glDoMatrixOp(ctx, &r, __glMultMatrixTyped);
}

// The local array is enough, since the operation has finished with it when __glDoMatrixOp returns.
void __glScale(RenderingContext* ctx, float x, float y, float z) {
  const float s[3] = {x, y, z};
  __glDoMatrixOp(ctx, s, __glScaleMatrix);
}

void __glTranslate(RenderingContext* ctx, float x, float y, float z) {
  const float t[3] = {x, y, z};
  __glDoMatrixOp(ctx, t, __glTranslateMatrix);
}
