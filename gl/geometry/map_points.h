// Control-point helpers of the evaluator maps, shared with the list compiler:
// component counts by target, point counts, and the copy of strided control
// points into dense float arrays.
#pragma once
#include "rendering_context.h"

// Components of one control point of a GL_MAP1_ or GL_MAP2_ target; -1 for
// any other value.
int32_t __glMapTargetIndex(GLenum target);
int32_t __glMap1PointCount(int32_t k, int32_t order);
int32_t __glMap2PointCount(int32_t k, int32_t uorder, int32_t vorder);

// order points of k values, the source stepped by stride values.
void __glCopyMap1Floats(int32_t k, int32_t order, int32_t stride, const GLfloat* source, GLfloat* destination);
void __glConvertMap1Doubles(int32_t k, int32_t order, int32_t stride, const GLdouble* source, GLfloat* destination);
// Point (i, j) from source + i × ustride + j × vstride to destination + k × (i × vorder + j).
void __glCopyMap2Floats(int32_t k, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                        const GLfloat* source, GLfloat* destination);
void __glConvertMap2Doubles(int32_t k, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                            const GLdouble* source, GLfloat* destination);
