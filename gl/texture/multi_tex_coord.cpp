// The glMultiTexCoord bodies: the current coordinates of the unit named by
// the target's lowest bit, missing t and r 0 and q 1. They test no begin
// state and mark nothing dirty, so they run between glBegin and glEnd too.
#include "wgl_process.h"

namespace {
// Masking the target with 1 sends GL_TEXTURE0_ARB (0x84C0) to entry 0 and GL_TEXTURE1_ARB (0x84C1)
// to entry 1; other values land on one of the two by parity, and no error is raised.
template <int kCount, class T>
void multiTexCoord(GLenum target, const T* v) {
  // All four components are written on each call, so nothing of an earlier four-component call
  // stays behind. Integers convert by value without scaling: the shorts (3, 4) store as (3, 4, 0,
  // 1).
  float* c = __glGetCurrentContext()->currentTexCoord[target & 1];
  c[0] = float(v[0]);
  // kCount is a constant, so an element past the end of a shorter array is never read.
  c[1] = kCount > 1 ? float(v[1]) : 0.0f;
  c[2] = kCount > 2 ? float(v[2]) : 0.0f;
  c[3] = kCount > 3 ? float(v[3]) : 1.0f;
}
}  // namespace

// The count is pasted into the name and also passed as the template argument, so the two cannot
// disagree.
#define KORVEL_MULTI_TEX_COORD(n, suffix, T)                                                            \
  void __glMultiTexCoord##n##suffix##vARB(GLenum target, const T* v) { multiTexCoord<n>(target, v); }

// Makes eight functions for one component type. The scalar forms pack their arguments into a local
// array in s, t, r, q order and so share the vector forms' path.
#define KORVEL_MULTI_TEX_COORD_ALL(suffix, T)                                                            \
  KORVEL_MULTI_TEX_COORD(1, suffix, T)                                                                   \
  KORVEL_MULTI_TEX_COORD(2, suffix, T)                                                                   \
  KORVEL_MULTI_TEX_COORD(3, suffix, T)                                                                   \
  KORVEL_MULTI_TEX_COORD(4, suffix, T)                                                                   \
  void __glMultiTexCoord1##suffix##ARB(GLenum target, T s) {                                             \
    const T v[1] = {s};                                                                                  \
    multiTexCoord<1>(target, v);                                                                         \
  }                                                                                                      \
  void __glMultiTexCoord2##suffix##ARB(GLenum target, T s, T t) {                                        \
    const T v[2] = {s, t};                                                                               \
    multiTexCoord<2>(target, v);                                                                         \
  }                                                                                                      \
  void __glMultiTexCoord3##suffix##ARB(GLenum target, T s, T t, T r) {                                   \
    const T v[3] = {s, t, r};                                                                            \
    multiTexCoord<3>(target, v);                                                                         \
  }                                                                                                      \
  void __glMultiTexCoord4##suffix##ARB(GLenum target, T s, T t, T r, T q) {                              \
    const T v[4] = {s, t, r, q};                                                                         \
    multiTexCoord<4>(target, v);                                                                         \
  }

extern "C" {
// Four types give 32 entry points with unmangled names; GLdouble components are narrowed to float
// when stored.
KORVEL_MULTI_TEX_COORD_ALL(d, GLdouble)
KORVEL_MULTI_TEX_COORD_ALL(f, GLfloat)
KORVEL_MULTI_TEX_COORD_ALL(i, GLint)
KORVEL_MULTI_TEX_COORD_ALL(s, GLshort)
}
