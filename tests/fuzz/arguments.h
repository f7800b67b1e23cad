// Argument generators of the call table: each draws one argument from the
// stream, favouring the edges (zero, ±1, the ends of the type's range, NaN,
// the infinities, ±1e30, denormals, the enums a command takes and their
// neighbours) over ordinary values.
#pragma once
#include <GL/gl.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include "call_stream.h"
#include "gl_enum_sets.h"
#include "loader/loader.h"
#include "../../include/dispatch_table.h"

namespace fuzz {

// Floats and doubles: an edge value or an ordinary one near the unit range
// or the drawable.
template <class T>
T real(CallStream& s) {
  constexpr T inf = std::numeric_limits<T>::infinity();
  const uint8_t k = s.byte();
  switch (k % 20) {
    case 0: return T(0);
    case 1: return -T(0);
    case 2: return T(1);
    case 3: return T(-1);
    case 4: return std::numeric_limits<T>::quiet_NaN();
    case 5: return inf;
    case 6: return -inf;
    case 7: return T(1e30);
    case 8: return T(-1e30);
    case 9: return std::numeric_limits<T>::denorm_min() * T(k % 7 + 1);
    case 10: return std::numeric_limits<T>::max();
    case 11: return -std::numeric_limits<T>::max();
    case 12: return T(0.5);
    case 13: return T(int16_t(s.u16())) * T(1e-3);       // about ±32
    case 14: return T(int16_t(s.u16())) * T(1.0 / 64);   // about ±512
    default: return T(int16_t(s.u16())) * T(1.0 / 16384); // about ±2
  }
}
inline GLfloat f(CallStream& s) { return real<GLfloat>(s); }
inline GLdouble d(CallStream& s) { return real<GLdouble>(s); }

// Integers of any width: the ends of the range, 0, ±1, small and random.
template <class T>
T integer(CallStream& s) {
  const uint8_t k = s.byte();
  switch (k % 12) {
    case 0: return T(0);
    case 1: return T(1);
    case 2: return T(-1);
    case 3: return std::numeric_limits<T>::max();
    case 4: return std::numeric_limits<T>::min();
    case 5: return T(std::numeric_limits<T>::max() - 1);
    case 6: return T(2);
    case 7: return T(s.u32());
    default: return T(int8_t(s.byte()));
  }
}
inline GLbyte b(CallStream& s) { return integer<GLbyte>(s); }
inline GLubyte ub(CallStream& s) { return integer<GLubyte>(s); }
inline GLshort sh(CallStream& s) { return integer<GLshort>(s); }
inline GLushort us(CallStream& s) { return integer<GLushort>(s); }
inline GLint i(CallStream& s) { return integer<GLint>(s); }
inline GLuint ui(CallStream& s) { return integer<GLuint>(s); }
inline GLboolean flag(CallStream& s) {
  static constexpr GLboolean values[] = {GL_FALSE, GL_TRUE, 2, 0xFF};
  return s.pick(values);
}

// Sizes and coordinates of the window: mostly small, sometimes negative or
// at the ends of the int range.
inline GLsizei size(CallStream& s) {
  const uint8_t k = s.byte();
  switch (k % 10) {
    case 0: return 0;
    case 1: return -1;
    case 2: return INT_MAX;
    case 3: return INT_MIN;
    case 4: return GLsizei(s.u16());
    default: return GLsizei(s.byte() % 80);
  }
}
inline GLint coord(CallStream& s) {
  const uint8_t k = s.byte();
  switch (k % 8) {
    case 0: return INT_MAX;
    case 1: return INT_MIN;
    case 2: return -GLint(s.byte());
    default: return GLint(s.byte() % 80);
  }
}

// An enum of the set, one of its neighbours, any known enum, or none.
template <const EnumSet& Set>
GLenum e(CallStream& s) {
  const uint8_t k = s.byte();
  const GLenum pick = Set.values[s.u16() % Set.count];
  if (k < 180) return pick;
  if (k < 220) return pick + (k & 1 ? 1 : -1);
  if (k < 245) return kAnyEnum.values[s.u16() % kAnyEnum.count];
  return k & 1 ? 0u : GLenum(s.u32());
}
// Masks of bits such as glClear's: the known bits, combined, or any.
template <GLbitfield Known>
GLbitfield bits(CallStream& s) {
  const uint8_t k = s.byte();
  if (k < 200) return GLbitfield(s.u32()) & Known;
  return k & 1 ? ~GLbitfield(0) : GLbitfield(s.u32());
}

// An enum of the set given as a number (the parameters of glFog, glTexEnv,
// glTexGen, glTexParameter), as often as an ordinary number.
template <const EnumSet& Set, class T>
T enumOr(CallStream& s) {
  if (s.byte() < 100) return T(Set.values[s.byte() % Set.count]);
  if constexpr (std::is_floating_point_v<T>) return real<T>(s);
  else return integer<T>(s);
}

// A value that is often one of the few that matter to the command (the
// limits of a spot light's exponent and cutoff, pixel-store alignments and
// small counts), otherwise any number.
template <class T>
T lightValue(CallStream& s) {
  static constexpr int16_t edges[] = {0, 1, 45, 90, 91, 128, 129, 180, -1, 2, 100};
  if (s.byte() < 120) return T(s.pick(edges));
  if constexpr (std::is_floating_point_v<T>) return real<T>(s);
  else return integer<T>(s);
}
template <class T>
T storeValue(CallStream& s) {
  static constexpr int16_t edges[] = {0, 1, 2, 4, 8, 3, 5, 16, 33, 100, -1};
  if (s.byte() < 200) return T(s.pick(edges));
  if constexpr (std::is_floating_point_v<T>) return real<T>(s);
  else return integer<T>(s);
}

// Texture names: the first few (often bound again, deleted and made anew)
// or any.
inline GLuint textureName(CallStream& s) {
  const uint8_t k = s.byte();
  return k < 220 ? GLuint(k % 8) : ui(s);
}
// Mipmap levels: those a texture has, one past, negative or huge.
inline GLint level(CallStream& s) {
  static constexpr GLint levels[] = {0, 0, 0, 1, 2, 3, 4, 6, 10, 11, 12, -1, INT_MAX, INT_MIN};
  return s.pick(levels);
}
// Evaluator grid segments and the indices of mesh points: small, and the
// ends of the int range.
inline GLint segments(CallStream& s) {
  static constexpr GLint counts[] = {1, 2, 3, 4, 7, 8, 16, 0, -1, INT_MAX, INT_MIN};
  return s.pick(counts);
}
inline GLint meshIndex(CallStream& s) {
  const uint8_t k = s.byte();
  if (k < 200) return GLint(k % 24) - 4;
  if (k < 228) return INT_MAX - GLint(k % 4);
  return INT_MIN + GLint(k % 4);
}

// N values of a generator in storage of the stream.
template <class T, int N, T (*G)(CallStream&)>
const T* vec(CallStream& s) {
  T* v = s.hold<T>(N);
  for (int k = 0; k < N; ++k) v[k] = G(s);
  return v;
}
// An output array large enough for any state name (a matrix).
template <class T>
T* out(CallStream& s) {
  return s.hold<T>(16);
}

// Calls F with the arguments the generators draw, in order.
template <auto F, auto... G>
void call(CallStream& s) {
  std::tuple args{G(s)...};
  std::apply(F, args);
}

// Extension commands have no loader export: they are called through the
// slot of the thread's current table, as the loader's own trampolines do.
template <auto Slot, class Pfn, auto... G>
void callSlot(CallStream& s) {
  auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
  std::tuple args{G(s)...};
  if (table) std::apply(reinterpret_cast<Pfn>(dispatchSlotArray(table)[Slot]), args);
}

}  // namespace fuzz
