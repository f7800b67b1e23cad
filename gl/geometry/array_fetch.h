// Array fetch procedures: one element of a client array into a vertex
// record, converted to float, and the copies of the current attributes that
// stand in for arrays not in use.
#pragma once
#include <cstring>
#include "current_color.h"
#include "gl/geometry/color_helpers.h"
#include "rendering_context.h"

// Array kinds of ArrayFetchTable.
enum ArrayKind { kArrayVertex, kArrayNormal, kArrayColor, kArrayIndex, kArrayTexCoord, kArrayEdgeFlag, kArrayKinds };

// Per kind: the immediate command (reached through the table in use) and the
// fetch procedure of each accepted size and type, at (type - GL_BYTE) × 5 +
// size (GL_DOUBLE as type code 10); null where the pair is refused.
struct ArrayKindProcs {
  ArrayEntryProc commands[55];
  ArrayFetchProc fetches[55];
};
extern const ArrayKindProcs ArrayFetchTable[kArrayKinds];

// -1 for a type outside GL_BYTE .. GL_FLOAT and GL_DOUBLE.
constexpr int32_t __glArrayTypeSlot(GLenum type) {
  if (type >= GL_BYTE && type <= GL_FLOAT) return int32_t(type - GL_BYTE);
  return type == GL_DOUBLE ? 10 : -1;
}

template <class T, int kSize>
void __glFetchVertex(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t) {
  const T* c = static_cast<const T*>(p);
  v->objCoords[0] = float(c[0]);
  v->objCoords[1] = float(c[1]);
  v->objCoords[2] = kSize >= 3 ? float(c[2]) : 0.0f;
  v->objCoords[3] = kSize == 4 ? float(c[3]) : ctx->constOne;
}

template <class T>
void __glFetchNormal(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t) {
  const T* c = static_cast<const T*>(p);
  for (int k = 0; k < 3; ++k) v->normal[k] = __glComponentToFloat(ctx, c[k]);
}

template <class T, int kSize>
void __glFetchColor(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t) {
  const T* c = static_cast<const T*>(p);
  float rgba[4];
  for (int k = 0; k < 3; ++k) rgba[k] = __glComponentToFloat(ctx, c[k]);
  rgba[3] = kSize == 4 ? __glComponentToFloat(ctx, c[3]) : 1.0f;
  __glScaleClampColor(ctx, v->frontColor, rgba);
}

template <class T>
void __glFetchIndex(RenderingContext*, const GLvoid* p, VertexRecord* v, int32_t) {
  v->frontColor[0] = float(*static_cast<const T*>(p));
}

template <class T, int kSize>
void __glFetchTexCoord(RenderingContext*, const GLvoid* p, VertexRecord* v, int32_t unit) {
  const T* c = static_cast<const T*>(p);
  float* t = v->texCoords[unit];
  t[0] = float(c[0]);
  t[1] = kSize >= 2 ? float(c[1]) : 0.0f;
  t[2] = kSize >= 3 ? float(c[2]) : 0.0f;
  t[3] = kSize == 4 ? float(c[3]) : 1.0f;
}

void __glFetchEdgeFlag(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);

// The fetches the exact-layout test names.
inline constexpr ArrayFetchProc __glFetchVertex3f = &__glFetchVertex<GLfloat, 3>;
inline constexpr ArrayFetchProc __glFetchNormal3f = &__glFetchNormal<GLfloat>;
inline constexpr ArrayFetchProc __glFetchColor3f = &__glFetchColor<GLfloat, 3>;
inline constexpr ArrayFetchProc __glFetchIndexf = &__glFetchIndex<GLfloat>;
inline constexpr ArrayFetchProc __glFetchTexCoord2f = &__glFetchTexCoord<GLfloat, 2>;

void __glCopyCurrentNormal(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);
void __glCopyCurrentColor(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);
void __glCopyCurrentIndex(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);
void __glCopyCurrentTexCoord(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);
void __glCopyCurrentEdgeFlag(RenderingContext* ctx, const GLvoid* p, VertexRecord* v, int32_t unit);

// Address of element e of an array (no client memory is read here).
inline const GLvoid* __glArrayAddress(const GLvoid* pointer, GLint stride, int32_t e) {
  return reinterpret_cast<const GLvoid*>(reinterpret_cast<uintptr_t>(pointer) + uintptr_t(intptr_t(e) * stride));
}
