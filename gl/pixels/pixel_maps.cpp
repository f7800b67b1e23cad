// glPixelMap and glGetPixelMap: the ten pixel maps.
#include "pixel_state.h"
#include "gl/state/float_conversion.h"
#include "gl/state/state_command.h"

namespace {
// GL numbers the maps consecutively, so a map's name minus GL_PIXEL_MAP_I_TO_I is its index in
// pixelMaps: I_TO_I is 0, S_TO_S 1, the four I_TO_x maps 2 to 5, and R_TO_R to A_TO_A 6 to 9.
constexpr int32_t kMapCount = GL_PIXEL_MAP_A_TO_A - GL_PIXEL_MAP_I_TO_I + 1;

bool isMapName(GLenum map) { return map >= GL_PIXEL_MAP_I_TO_I && map <= GL_PIXEL_MAP_A_TO_A; }
// I_TO_I and S_TO_S hold integers; the other eight floats.
bool holdsIntegers(int32_t index) { return index < 2; }
// The maps indexed by a colour index or stencil value need a power-of-two size.
bool indexedByIndex(int32_t index) { return index < 6; }

// The unnamed pointer is never read; it only selects the overload by entry type, because C++
// cannot overload on the return type alone. Integer maps round floats and take integers unscaled.
GLint toEntry(GLfloat v, GLint*) { return __glRoundToInt(v); }
GLint toEntry(GLuint v, GLint*) { return static_cast<GLint>(v); }
GLint toEntry(GLushort v, GLint*) { return v; }
// Float maps hold components from 0 to 1: floats are clamped, while integers are scaled by the
// context's reciprocal for their type.
GLfloat toEntry(GLfloat v, GLfloat*) { return __glClampRange(v, 0.0f, 1.0f); }
GLfloat toEntry(GLuint v, GLfloat*) { return static_cast<GLfloat>(v) * __glGetCurrentContext()->uintMaxInverse; }
GLfloat toEntry(GLushort v, GLfloat*) { return static_cast<GLfloat>(v) * __glGetCurrentContext()->ushortMaxInverse; }

// E is the type stored in the table, T the type the application passed. A size of zero writes
// nothing.
template <class E, class T>
void fillTable(void* table, GLsizei size, const T* values) {
  E* entries = static_cast<E*>(table);
  for (GLsizei k = size - 1; k >= 0; --k) entries[k] = toEntry(values[k], static_cast<E*>(nullptr));
}

template <class T>
void setPixelMap(GLenum map, GLsizei mapsize, const T* values) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isMapName(map)) return __glSetError(GL_INVALID_ENUM);
  const int32_t index = int32_t(map - GL_PIXEL_MAP_I_TO_I);
  if (indexedByIndex(index)) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
    // fails. Zero would pass that test, so it is refused separately.
    if (mapsize <= 0 || (mapsize & (mapsize - 1)) != 0) return __glSetError(GL_INVALID_VALUE);
  } else if (mapsize < 0) {
    return __glSetError(GL_INVALID_VALUE);
  }
  if (mapsize > ctx->maxPixelMapTable) return __glSetError(GL_INVALID_VALUE);
  PixelMap& m = ctx->pixelMaps[index];
  // The new table is made before the old one goes, so a failure keeps the map.
  const size_t entries = mapsize == 0 ? 1 : size_t(mapsize);
  // Four bytes serve either kind of entry, GLint or GLfloat.
  void* table = ctx->imports.allocMemory(ctx, entries * 4);
  if (!table) return __glSetError(GL_OUT_OF_MEMORY);
  // Only the component maps, 6 to 9, get here with a size of zero, so the single entry is a float.
  // The values pointer is not read.
  if (mapsize == 0) {
    *static_cast<GLfloat*>(table) = 0.0f;
  } else if (holdsIntegers(index)) {
    fillTable<GLint>(table, mapsize, values);
  } else {
    fillTable<GLfloat>(table, mapsize, values);
  }
  if (m.mapTable) ctx->imports.freeMemory(ctx, m.mapTable);
  m.mapTable = table;
  // The stored size is that of the table, so a map set with size 0 reports one entry.
  m.mapSize = GLint(entries);
  __glMarkDirty(ctx, DirtyPixels);
}

// Integer maps are returned unscaled; the GLushort form keeps the low 16 bits, so 65537 comes back
// as 1.
GLfloat fromInteger(GLint v, GLfloat*) { return static_cast<GLfloat>(v); }
GLuint fromInteger(GLint v, GLuint*) { return static_cast<GLuint>(v); }
GLushort fromInteger(GLint v, GLushort*) { return static_cast<GLushort>(v); }
GLfloat fromFloat(GLfloat v, GLfloat*) { return v; }
// Both ends are tested before the cast, since converting an out-of-range double to an integer is
// undefined. A NaN fails both comparisons and gives 0. The fraction is cut off, not rounded.
GLuint fromFloat(GLfloat v, GLuint*) {
  double scaled = double(v) * double(__glGetCurrentContext()->uintMax);
  return scaled >= 4294967295.0 ? 0xFFFFFFFFu : scaled > 0.0 ? static_cast<GLuint>(scaled) : 0u;
}
GLushort fromFloat(GLfloat v, GLushort*) {
  double scaled = double(v) * double(__glGetCurrentContext()->ushortMax);
  return scaled >= 65535.0 ? GLushort(0xFFFF) : scaled > 0.0 ? static_cast<GLushort>(scaled) : GLushort(0);
}

template <class T>
void getPixelMap(GLenum map, T* values) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (__glInsideBegin(ctx)) return;
  if (!isMapName(map)) return __glSetError(GL_INVALID_ENUM);
  const int32_t index = int32_t(map - GL_PIXEL_MAP_I_TO_I);
  const PixelMap& m = ctx->pixelMaps[index];
  // The caller's array must have room for this many values; nothing here can check it.
  const int32_t size = __glPixelMapEntries(&m);
  for (int32_t k = 0; k < size; ++k) {
    if (holdsIntegers(index)) values[k] = fromInteger(__glPixelMapInteger(&m, k), static_cast<T*>(nullptr));
    else values[k] = fromFloat(__glPixelMapFloat(&m, k), static_cast<T*>(nullptr));
  }
}
}  // namespace

// The index limits 2 and 6 above hold only for this run of ten names.
static_assert(kMapCount == 10);

extern "C" void glPixelMapfv(GLenum map, GLsizei mapsize, const GLfloat* values) { setPixelMap(map, mapsize, values); }
extern "C" void glPixelMapuiv(GLenum map, GLsizei mapsize, const GLuint* values) { setPixelMap(map, mapsize, values); }
extern "C" void glPixelMapusv(GLenum map, GLsizei mapsize, const GLushort* values) { setPixelMap(map, mapsize, values); }

extern "C" void glGetPixelMapfv(GLenum map, GLfloat* values) { getPixelMap(map, values); }
extern "C" void glGetPixelMapuiv(GLenum map, GLuint* values) { getPixelMap(map, values); }
extern "C" void glGetPixelMapusv(GLenum map, GLushort* values) { getPixelMap(map, values); }

// Gives a map its initial single zero entry. The table pointer is overwritten without being freed,
// so the map must not own a table yet.
void __glAllocPixelMap(RenderingContext* ctx, GLenum map) {
  if (!isMapName(map)) return __glSetError(GL_INVALID_ENUM);
  PixelMap& m = ctx->pixelMaps[map - GL_PIXEL_MAP_I_TO_I];
  m.mapTable = ctx->imports.allocMemory(ctx, 4);
  // A failed allocation leaves a null table with size 0 and raises no error here.
  m.mapSize = m.mapTable ? 1 : 0;
  // Integer 0 and 0.0f have the same bits, so one store suits both kinds of map.
  if (m.mapTable) *static_cast<GLint*>(m.mapTable) = 0;
}

// Queries run at once while a list is compiled.
extern "C" void __glCompileGetPixelMapfv(GLenum map, GLfloat* values) __attribute__((alias("glGetPixelMapfv")));
extern "C" void __glCompileGetPixelMapuiv(GLenum map, GLuint* values) __attribute__((alias("glGetPixelMapuiv")));
extern "C" void __glCompileGetPixelMapusv(GLenum map, GLushort* values) __attribute__((alias("glGetPixelMapusv")));
