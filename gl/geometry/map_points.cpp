/*
 * Sizes evaluator control points and packs them into dense float arrays. A map target gives the
 * component count k, and k with the order or orders gives the room the destination needs. The
 * one-dimensional copies go straight to copyPoints, while the two-dimensional ones go through
 * copyGrid, which calls it once for a dense grid or once per u row. Strides count source values,
 * not bytes, and the caller must pass valid ones.
 */
#include "map_points.h"
#include <cstring>
#include <type_traits>

int32_t __glMapTargetIndex(GLenum target) {
  // Component counts in target order: COLOR_4, INDEX, NORMAL, TEXTURE_COORD_1
  // to _4, VERTEX_3, VERTEX_4.
  static constexpr int32_t kComponents[9] = {4, 1, 3, 1, 2, 3, 4, 3, 4};
  // The targets of each range are consecutive and in the same order, so one table serves both:
  // GL_MAP1_VERTEX_3 is at offset 7 and has 3 components.
  if (target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4) return kComponents[target - GL_MAP1_COLOR_4];
  if (target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4) return kComponents[target - GL_MAP2_COLOR_4];
  return -1;
}

int32_t __glMap1PointCount(int32_t k, int32_t order) { return k * order; }
// Counts floats, not points: a 4 × 4 patch of three components needs 48.
int32_t __glMap2PointCount(int32_t k, int32_t uorder, int32_t vorder) { return k * uorder * vorder; }

namespace {
// Copies count points of k values; a dense float source moves in one block.
template <class T>
void copyPoints(int32_t k, int32_t count, int32_t stride, const T* source, GLfloat* destination) {
  // Doubles must be narrowed one by one, so only floats can move as a block. Source and
  // destination must not overlap.
  if constexpr (std::is_same_v<T, GLfloat>) {
    if (stride == k) return (void)std::memcpy(destination, source, size_t(k) * size_t(count) * sizeof(GLfloat));
  }
  for (int32_t i = 0; i < count; ++i)
    for (int32_t c = 0; c < k; ++c) destination[i * k + c] = GLfloat(source[i * stride + c]);
}

template <class T>
void copyGrid(int32_t k, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride, const T* source,
              GLfloat* destination) {
  // Dense means that v points touch and rows follow each other: with k = 3 and vorder = 4, vstride
  // is 3 and ustride 12.
  if (vstride == k && ustride == k * vorder) return copyPoints(k, uorder * vorder, k, source, destination);
  // The destination has v running fastest whatever the source order, so a source with ustride 3
  // and vstride 12 comes out transposed. Row i starts at float k * i * vorder.
  for (int32_t i = 0; i < uorder; ++i) copyPoints(k, vorder, vstride, source + i * ustride, destination + k * i * vorder);
}
}  // namespace

void __glCopyMap1Floats(int32_t k, int32_t order, int32_t stride, const GLfloat* source, GLfloat* destination) {
  copyPoints(k, order, stride, source, destination);
}

void __glConvertMap1Doubles(int32_t k, int32_t order, int32_t stride, const GLdouble* source, GLfloat* destination) {
  copyPoints(k, order, stride, source, destination);
}

void __glCopyMap2Floats(int32_t k, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                        const GLfloat* source, GLfloat* destination) {
  copyGrid(k, uorder, vorder, ustride, vstride, source, destination);
}

void __glConvertMap2Doubles(int32_t k, int32_t uorder, int32_t vorder, int32_t ustride, int32_t vstride,
                            const GLdouble* source, GLfloat* destination) {
  copyGrid(k, uorder, vorder, ustride, vstride, source, destination);
}
