// Pixel maps, evaluator maps, mesh ranges and lists of texture names.
#include <algorithm>
#include "arguments.h"
#include "call_steps.h"

namespace fuzz {
namespace {
GLint limit(GLenum name, GLint fallback) {
  GLint v[4] = {fallback, fallback, fallback, fallback};
  glGetIntegerv(name, v);
  return v[0] > 0 ? v[0] : fallback;
}

template <class T>
T value(CallStream& s) {
  if constexpr (std::is_floating_point_v<T>) return real<T>(s);
  else return integer<T>(s);
}
// `count` values: the first few drawn, the rest repeating them.
template <class T>
T* values(CallStream& s, size_t count) {
  T* v = s.hold<T>(count);
  for (size_t k = 0; k < count; ++k) v[k] = k < 16 ? value<T>(s) : v[k % 16];
  return v;
}

// A table size or an evaluator order: the powers of two up to the limit,
// one past it, and the invalid ends.
GLint countUpTo(CallStream& s, GLint max) {
  const uint8_t k = s.byte();
  if (k < 160) return GLint(1) << (k % 9) <= max ? GLint(1) << (k % 9) : max;
  if (k < 200) return std::min(GLint(k % 11), max);
  if (k < 215) return max;
  if (k < 230) return max + 1;
  static constexpr GLint invalid[] = {0, -1, INT_MAX, INT_MIN};
  return invalid[k % 4];
}

// The components of an evaluator map's control points, 0 for no map.
int mapComponents(GLenum target) {
  switch (target) {
    case GL_MAP1_INDEX: case GL_MAP2_INDEX: case GL_MAP1_TEXTURE_COORD_1: case GL_MAP2_TEXTURE_COORD_1: return 1;
    case GL_MAP1_TEXTURE_COORD_2: case GL_MAP2_TEXTURE_COORD_2: return 2;
    case GL_MAP1_VERTEX_3: case GL_MAP2_VERTEX_3: case GL_MAP1_NORMAL: case GL_MAP2_NORMAL:
    case GL_MAP1_TEXTURE_COORD_3: case GL_MAP2_TEXTURE_COORD_3: return 3;
    case GL_MAP1_VERTEX_4: case GL_MAP2_VERTEX_4: case GL_MAP1_COLOR_4: case GL_MAP2_COLOR_4:
    case GL_MAP1_TEXTURE_COORD_4: case GL_MAP2_TEXTURE_COORD_4: return 4;
    default: return 0;
  }
}
// A stride: the components and a gap mostly, too short, or huge.
GLint stride(CallStream& s, int components) {
  const uint8_t k = s.byte();
  if (k < 200) return components + GLint(k % 4);
  static constexpr GLint odd[] = {-1, 0, INT_MAX, INT_MIN};
  return k < 230 ? components - 1 : odd[k % 4];
}
// The control points an order and a stride reach along one direction
// (none where the GL refuses them); the largest sets are refused as too
// large by the caller.
int64_t reach(GLint order, GLint stride, GLint maxOrder, int components) {
  if (order < 1 || order > maxOrder || stride < components) return 0;
  return int64_t(order - 1) * stride;
}
constexpr int64_t kMaxPoints = 1 << 16;

// A mesh range of a few points: from an index to a little past it, which
// at the end of the int range stays inside it.
void meshRange(CallStream& s, GLint& first, GLint& last, int span) {
  first = meshIndex(s);
  last = GLint(std::clamp<int64_t>(int64_t(first) + GLint(s.byte() % span) - 4, INT_MIN, INT_MAX));
}

GLsizei textureCount(CallStream& s) {
  static constexpr GLsizei counts[] = {1, 1, 2, 3, 4, 8, 16, 0, -1, INT_MIN};
  return s.pick(counts);
}
GLuint* textureNames(CallStream& s, GLsizei n) {
  GLuint* names = s.hold<GLuint>(n > 0 ? size_t(n) : 0);
  for (GLsizei k = 0; k < n; ++k) names[k] = textureName(s);
  return names;
}

template <class T> constexpr auto kPixelMap = glPixelMapfv;
template <> constexpr auto kPixelMap<GLuint> = glPixelMapuiv;
template <> constexpr auto kPixelMap<GLushort> = glPixelMapusv;
template <class T> constexpr auto kGetPixelMap = glGetPixelMapfv;
template <> constexpr auto kGetPixelMap<GLuint> = glGetPixelMapuiv;
template <> constexpr auto kGetPixelMap<GLushort> = glGetPixelMapusv;
template <class T> constexpr auto kMap1 = glMap1f;
template <> constexpr auto kMap1<GLdouble> = glMap1d;
template <class T> constexpr auto kMap2 = glMap2f;
template <> constexpr auto kMap2<GLdouble> = glMap2d;
template <class T> constexpr auto kGetMap = glGetMapfv;
template <> constexpr auto kGetMap<GLdouble> = glGetMapdv;
template <> constexpr auto kGetMap<GLint> = glGetMapiv;
}  // namespace

template <class T>
void pixelMap(CallStream& s) {
  const GLenum map = e<kPixelMaps>(s);
  const GLint max = limit(GL_MAX_PIXEL_MAP_TABLE, 256);
  const GLsizei n = countUpTo(s, max);
  // A list being compiled records (and so reads) any size up to the driver's
  // largest table, also where the command itself would refuse it.
  constexpr GLsizei kLargestTable = 65536;
  kPixelMap<T>(map, n, values<T>(s, n >= 1 && n <= std::max(max, kLargestTable) ? size_t(n) : 1));
}

// As many entries as the driver reports the map has.
template <class T>
void getPixelMap(CallStream& s) {
  const GLenum map = e<kPixelMaps>(s);
  const GLint n = contains(kPixelMaps, map) ? limit(map - GL_PIXEL_MAP_I_TO_I + GL_PIXEL_MAP_I_TO_I_SIZE, 1) : 1;
  kGetPixelMap<T>(map, s.hold<T>(size_t(n)));
}

// One direction of an evaluator map: its domain, order and stride, with an
// order cut to 1 where its control points would reach too far.
template <class T>
struct MapAxis {
  T from, to;
  GLint order, stride;
  int64_t reach;
};
template <class T>
MapAxis<T> mapAxis(CallStream& s, int components, GLint maxOrder) {
  MapAxis<T> a{value<T>(s), value<T>(s), countUpTo(s, maxOrder), stride(s, components), 0};
  if (reach(a.order, a.stride, maxOrder, components) > kMaxPoints) a.order = 1;
  a.reach = reach(a.order, a.stride, maxOrder, components);
  return a;
}

template <class T>
void map1(CallStream& s) {
  const GLenum target = e<kMap1Targets>(s);
  const int k = std::max(mapComponents(target), 1);
  const MapAxis<T> u = mapAxis<T>(s, k, limit(GL_MAX_EVAL_ORDER, 30));
  kMap1<T>(target, u.from, u.to, u.stride, u.order, values<T>(s, size_t(u.reach + k)));
}

template <class T>
void map2(CallStream& s) {
  const GLenum target = e<kMap2Targets>(s);
  const int k = std::max(mapComponents(target), 1);
  const GLint maxOrder = limit(GL_MAX_EVAL_ORDER, 30);
  const MapAxis<T> u = mapAxis<T>(s, k, maxOrder), v = mapAxis<T>(s, k, maxOrder);
  kMap2<T>(target, u.from, u.to, u.stride, u.order, v.from, v.to, v.stride, v.order,
           values<T>(s, size_t(u.reach + v.reach + k)));
}

// Room for what the query answers of the map's order as the driver reports
// it: its control points, its domain or its order.
template <class T>
void getMap(CallStream& s) {
  const GLenum target = e<kMapTargets>(s), query = e<kMapQueries>(s);
  size_t count = 16;
  if (contains(kMapTargets, target)) {
    const bool two = target >= GL_MAP2_COLOR_4;
    GLint order[2] = {1, 1};
    glGetMapiv(target, GL_ORDER, order);
    const size_t points = size_t(std::max(order[0], 1)) * size_t(two ? std::max(order[1], 1) : 1);
    count = query == GL_COEFF ? points * size_t(mapComponents(target)) : size_t(two ? 4 : 2);
  }
  kGetMap<T>(target, query, s.hold<T>(count));
}

void evalMesh1(CallStream& s) {
  const GLenum mode = e<kMesh1Modes>(s);
  GLint i1, i2;
  meshRange(s, i1, i2, 40);
  glEvalMesh1(mode, i1, i2);
}

void evalMesh2(CallStream& s) {
  const GLenum mode = e<kPolygonModes>(s);
  GLint i1, i2, j1, j2;
  meshRange(s, i1, i2, 24);
  meshRange(s, j1, j2, 24);
  glEvalMesh2(mode, i1, i2, j1, j2);
}

void genTextures(CallStream& s) {
  const GLsizei n = textureCount(s);
  glGenTextures(n, s.hold<GLuint>(n > 0 ? size_t(n) : 0));
}
void deleteTextures(CallStream& s) {
  const GLsizei n = textureCount(s);
  glDeleteTextures(n, textureNames(s, n));
}
void areTexturesResident(CallStream& s) {
  const GLsizei n = textureCount(s);
  const GLuint* names = textureNames(s, n);
  glAreTexturesResident(n, names, s.hold<GLboolean>(n > 0 ? size_t(n) : 0));
}
void prioritizeTextures(CallStream& s) {
  const GLsizei n = textureCount(s);
  const GLuint* names = textureNames(s, n);
  glPrioritizeTextures(n, names, values<GLclampf>(s, n > 0 ? size_t(n) : 0));
}

template void pixelMap<GLfloat>(CallStream&);
template void pixelMap<GLuint>(CallStream&);
template void pixelMap<GLushort>(CallStream&);
template void getPixelMap<GLfloat>(CallStream&);
template void getPixelMap<GLuint>(CallStream&);
template void getPixelMap<GLushort>(CallStream&);
template void map1<GLfloat>(CallStream&);
template void map1<GLdouble>(CallStream&);
template void map2<GLfloat>(CallStream&);
template void map2<GLdouble>(CallStream&);
template void getMap<GLfloat>(CallStream&);
template void getMap<GLdouble>(CallStream&);
template void getMap<GLint>(CallStream&);

}  // namespace fuzz
