// Point-transform procedures chosen for a matrix by its type, and the copy
// procedures that stand in for the identity.
#pragma once
#include "rendering_context.h"

void __glCopyVec2W1(float* dst, const float* src, const TransformMatrix* m);
void __glCopyVec3W1(float* dst, const float* src, const TransformMatrix* m);
void __glCopyVec4(float* dst, const float* src, const TransformMatrix* m);

// chooseMatrixTransforms and chooseInverseTransforms.
void __glBoardPickMatrixProcs(RenderingContext* ctx, TransformMatrix* m);
void __glBoardPickMatrixProcs2(RenderingContext* ctx, TransformMatrix* m);
