/*
 * Turns driver state into text entries, each a label of numbers followed by the value, mostly as
 * hex of the raw bytes. The helpers append to one shared vector in a fixed order, so equal state
 * gives equal entries in equal places. Buffers are filled with a known pattern or zeros before a
 * query, which keeps bytes the driver leaves unwritten the same from one snapshot to the next.
 * Texture images are laid out by the current pack store, so a change to it can alter their entries
 * too.
 */
#include "object_state.h"
#include <GL/gl.h>
#include <cstring>
#include "gl_enum_sets.h"
#include "image_sizes.h"

namespace fuzz {
namespace {
// Numbers are decimal and unused ones stay 0: level 2 of GL_TEXTURE_2D asked for GL_TEXTURE_WIDTH
// gives "texture level 3553 4096 2: ".
std::string name(const char* what, GLenum a, GLenum b = 0, GLint c = 0) {
  return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + ": ";
}

// Each query writes at most 4 values; the rest of the buffer shows what it
// wrote past them.
template <class T, class Query>
void add(std::vector<std::string>& entries, const std::string& key, Query query) {
  T v[16];
  // Without the fill, unwritten elements would hold stack leftovers and differ between snapshots
  // of the same state.
  std::memset(v, 0xA5, sizeof v);
  query(v);
  entries.push_back(key + hex(v, sizeof v));
}

// The parameter, level and image queries see just the texture bound to each target.
void textures(std::vector<std::string>& entries) {
  GLint maxSize = 1;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  for (size_t t = 0; t < kTexTargets.count; ++t) {
    const GLenum target = kTexTargets.values[t];
    for (size_t p = 0; p < kTexParameterNames.count; ++p) {
      const GLenum pname = kTexParameterNames.values[p];
      add<GLfloat>(entries, name("texture parameter", target, pname), [&](GLfloat* v) {
        glGetTexParameterfv(target, pname, v);
      });
    }
    // A maximum size of 1024 visits levels 0 to 10. The starting value of 1 still visits level 0
    // if the size query writes nothing.
    for (GLint level = 0; (1 << level) <= maxSize; ++level) {
      for (size_t p = 0; p < kTexLevelNames.count; ++p) {
        const GLenum pname = kTexLevelNames.values[p];
        add<GLint>(entries, name("texture level", target, pname, level), [&](GLint* v) {
          glGetTexLevelParameteriv(target, level, pname, v);
        });
      }
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
      const uint64_t bytes = imageBytes(w, h, GL_RGBA, GL_FLOAT, packStore());
      // An undefined level has no size and gives 0 bytes. An unknown pack store gives UINT64_MAX,
      // so it is skipped here as well; the level's parameters are already recorded.
      if (bytes == 0 || bytes > kMaxImageBytes) continue;
      // Starts zeroed, so the padding and skipped pixels that glGetTexImage leaves alone read as
      // zeros.
      std::vector<uint8_t> image(static_cast<size_t>(bytes));
      glGetTexImage(target, level, GL_RGBA, GL_FLOAT, image.data());
      entries.push_back(name("texture image", target, 0, level) + hex(image.data(), image.size()));
    }
  }
  // Shows names created or deleted among 0 to 15 even when no target has them bound.
  for (GLuint texture = 0; texture < 16; ++texture)
    entries.push_back(name("texture name", texture) + std::to_string(glIsTexture(texture)));
  for (size_t p = 0; p < kTexEnvNames.count; ++p) {
    const GLenum pname = kTexEnvNames.values[p];
    add<GLfloat>(entries, name("texture environment", pname), [&](GLfloat* v) { glGetTexEnvfv(GL_TEXTURE_ENV, pname, v); });
  }
  for (size_t c = 0; c < kTexGenCoords.count; ++c)
    for (size_t p = 0; p < kTexGenNames.count; ++p) {
      const GLenum coord = kTexGenCoords.values[c], pname = kTexGenNames.values[p];
      add<GLdouble>(entries, name("texture generation", coord, pname), [&](GLdouble* v) {
        glGetTexGendv(coord, pname, v);
      });
    }
}

void lighting(std::vector<std::string>& entries) {
  for (size_t l = 0; l < kLights.count; ++l)
    for (size_t p = 0; p < kLightNames.count; ++p) {
      const GLenum light = kLights.values[l], pname = kLightNames.values[p];
      add<GLfloat>(entries, name("light", light, pname), [&](GLfloat* v) { glGetLightfv(light, pname, v); });
    }
  // glGetMaterialfv accepts one face at a time, so GL_FRONT_AND_BACK cannot be asked for.
  for (GLenum face : {GL_FRONT, GL_BACK})
    for (size_t p = 0; p < kMaterialNames.count; ++p) {
      const GLenum pname = kMaterialNames.values[p];
      if (pname == GL_AMBIENT_AND_DIFFUSE) continue;   // set only, never queried
      add<GLfloat>(entries, name("material", face, pname), [&](GLfloat* v) { glGetMaterialfv(face, pname, v); });
    }
}

void maps(std::vector<std::string>& entries) {
  for (size_t m = 0; m < kMapTargets.count; ++m) {
    const GLenum target = kMapTargets.values[m];
    // A one-dimensional map writes just the first order, and the second stays 1 so that the
    // product below still holds.
    GLint order[2] = {1, 1};
    glGetMapiv(target, GL_ORDER, order);
    GLdouble domain[4] = {};
    glGetMapdv(target, GL_DOMAIN, domain);
    // Four is the most components a control point has, so orders 3 and 2 give 3 * 2 * 4 + 1 = 25
    // doubles. Maps with fewer components leave the tail at zero.
    std::vector<GLdouble> points(size_t(order[0]) * size_t(order[1]) * 4 + 1);
    glGetMapdv(target, GL_COEFF, points.data());
    entries.push_back(name("map", target) + hex(order, sizeof order) + hex(domain, sizeof domain) +
                      hex(points.data(), points.size() * sizeof(GLdouble)));
  }
  for (size_t m = 0; m < kPixelMaps.count; ++m) {
    const GLenum map = kPixelMaps.values[m];
    GLint size = 1;
    // The size names follow the same order as the map names, so the distance from
    // GL_PIXEL_MAP_I_TO_I carries over: GL_PIXEL_MAP_S_TO_S leads to GL_PIXEL_MAP_S_TO_S_SIZE.
    glGetIntegerv(map - GL_PIXEL_MAP_I_TO_I + GL_PIXEL_MAP_I_TO_I_SIZE, &size);
    // Keeps at least one element, so the query has a buffer even if the reported size is not
    // positive.
    std::vector<GLfloat> values(size_t(size > 0 ? size : 1));
    glGetPixelMapfv(map, values.data());
    entries.push_back(name("pixel map", map) + hex(values.data(), values.size() * sizeof(GLfloat)));
  }
  for (size_t p = 0; p < kClipPlanes.count; ++p) {
    const GLenum plane = kClipPlanes.values[p];
    add<GLdouble>(entries, name("clip plane", plane), [&](GLdouble* v) { glGetClipPlane(plane, v); });
  }
}
}  // namespace

// Appends without clearing, so entries the caller has already gathered stay in front.
void appendObjectState(std::vector<std::string>& entries) {
  textures(entries);
  lighting(entries);
  maps(entries);
}

}  // namespace fuzz
