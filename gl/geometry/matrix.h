// Matrix stacks, matrix arithmetic and the point transforms.
#pragma once
#include "rendering_context.h"

// Point transforms by matrix type and input count (dst gets four floats).
void __glXformPoint2General(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint3General(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint4General(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint2Affine(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint3Affine(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint4Affine(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint2Plane(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint3Plane(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint4Plane(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint2Scale(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint3Scale(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint4Scale(float* dst, const float* src, const TransformMatrix* m);
// The inverse transpose's set: the full 4-input product without shortcut, and
// the affine form of a transposed affine matrix (translation column zero,
// last row free).
void __glXformPoint4GeneralAlt(float* dst, const float* src, const TransformMatrix* m);
void __glXformPoint3AffineAlt(float* dst, const float* src, const TransformMatrix* m);
// out_i = Σj m[4i + j]·v_j: the vector times the transposed matrix.
void __glXformPlane4(float* dst, const float* src, const TransformMatrix* m);

// Matrix procedures of the context.
void __glMatrixCopy(TransformMatrix* dst, const TransformMatrix* src);
void __glMatrixIdentity(TransformMatrix* m);
void __glMatrixMultiply(TransformMatrix* dst, const TransformMatrix* a, const TransformMatrix* b);
void __glInvertMatrix(TransformMatrix* dst, const TransformMatrix* src);
void __glNormalizeVector(float* dst, const float* src);
uint32_t __glCombineMatrixTypes(uint32_t a, uint32_t b);
void __glCombineMatrixTypes(TransformMatrix* result, const TransformMatrix* a, const TransformMatrix* b);

// Matrix operations applied to the top of the stack of matrixMode.
using MatrixOperation = void (*)(RenderingContext* ctx, TransformMatrix* target, const void* argument);
void __glMultMatrixTyped(RenderingContext* ctx, TransformMatrix* target, const void* a);
void __glScaleMatrix(RenderingContext* ctx, TransformMatrix* target, const void* xyz);
void __glTranslateMatrix(RenderingContext* ctx, TransformMatrix* target, const void* xyz);
void __glDoMatrixOp(RenderingContext* ctx, const void* argument, MatrixOperation operation);
void __glLoadCurrentMatrix(RenderingContext* ctx, const TransformMatrix* m);
void __glRotate(RenderingContext* ctx, float angle, float x, float y, float z);
void __glScale(RenderingContext* ctx, float x, float y, float z);
void __glTranslate(RenderingContext* ctx, float x, float y, float z);

// Stacks.
void __glPushModelView(RenderingContext* ctx);
void __glPopModelView(RenderingContext* ctx);
void __glLoadModelView(RenderingContext* ctx);
void __glPushProjection(RenderingContext* ctx);
void __glPopProjection(RenderingContext* ctx);
void __glLoadProjection(RenderingContext* ctx);
void __glPushTexture(RenderingContext* ctx);
void __glPopTexture(RenderingContext* ctx);
void __glLoadTexture(RenderingContext* ctx);
void __glBumpProjectionSerial(RenderingContext* ctx);
void __glRenumberMatrixSerials(RenderingContext* ctx);
void __glRebuildComposite(RenderingContext* ctx);
void __glUpdateInverse(RenderingContext* ctx, MatrixStackEntry* entry);
void __glUpdateMatrixType(RenderingContext* ctx, TransformMatrix* composite);
int __glAllocMatrixStacks(RenderingContext* ctx);
void __glInitMatrixStacks(RenderingContext* ctx);
void __glFreeMatrixStacks(RenderingContext* ctx);
void __glUpdateCullVertexPosition(RenderingContext* ctx);
