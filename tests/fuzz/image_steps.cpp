// Image commands with their client memory sized from the pixel store: an
// image larger than kMaxImageBytes is called empty (or, for the fixed 32×32
// stipple, not at all), since the stream cannot hand the driver more.
#include <algorithm>
#include "arguments.h"
#include "call_steps.h"
#include "image_sizes.h"

namespace fuzz {
namespace {
// Extents of a drawn or read image: huge ones only where the image is
// empty, so the stream never holds more than 256×256 pixels of them.
void imageExtents(CallStream& s, GLsizei& w, GLsizei& h) {
  w = size(s), h = size(s);
  if (w > 0 && h > 0 && int64_t(w) * h > 256 * 256) w %= 257, h %= 257;
}

// An image of the layout, or none (and the extents made empty) when the
// layout is larger than the stream hands out.
GLubyte* heldImage(CallStream& s, GLsizei& w, GLsizei& h, GLenum format, GLenum type, const PixelStore& store,
                   bool fill) {
  uint64_t bytes = imageBytes(w, h, format, type, store);
  if (bytes > kMaxImageBytes) w = h = 0, bytes = 0;
  GLubyte* image = s.hold<GLubyte>(size_t(bytes));
  if (fill) fillImage(s, image, size_t(bytes));
  return image;
}

// A texture edge: 2^n texels and the borders mostly, sometimes any size.
GLsizei texEdge(CallStream& s, GLint border) {
  const uint8_t k = s.byte();
  if (k >= 220 && k < 240) return size(s);
  const int64_t texels = (int64_t(1) << (k < 220 ? k % 7 : k % 12)) + 2 * int64_t(border);
  return GLsizei(std::clamp<int64_t>(texels, INT_MIN, INT_MAX));
}
GLint border(CallStream& s) {
  const uint8_t k = s.byte();
  return k < 200 ? 0 : k < 240 ? 1 : i(s);
}
// The texels of glTexImage: sometimes none (the GL allows a null image),
// and none where the image is larger than the stream hands out.
const GLvoid* texels(CallStream& s, GLsizei w, GLsizei h, GLenum format, GLenum type) {
  if (s.byte() < 24) return nullptr;
  const uint64_t bytes = imageBytes(w, h, format, type, unpackStore());
  if (bytes > kMaxImageBytes) return nullptr;
  GLubyte* image = s.hold<GLubyte>(size_t(bytes));
  fillImage(s, image, size_t(bytes));
  return image;
}
}  // namespace

void fillImage(CallStream& s, void* image, size_t bytes) {
  uint8_t seed[8];
  for (uint8_t& b : seed) b = s.byte();
  auto* out = static_cast<uint8_t*>(image);
  for (size_t k = 0; k < bytes; ++k) out[k] = uint8_t(seed[k % 8] + (k / 8) * seed[(k / 8) % 8]);
}

void bitmap(CallStream& s) {
  GLsizei w, h;
  imageExtents(s, w, h);
  const GLubyte* image = heldImage(s, w, h, GL_COLOR_INDEX, GL_BITMAP, unpackStore(), true);
  const GLfloat x = f(s), y = f(s), dx = f(s), dy = f(s);
  glBitmap(w, h, x, y, dx, dy, image);
}

void polygonStipple(CallStream& s) {
  const uint64_t bytes = imageBytes(32, 32, GL_COLOR_INDEX, GL_BITMAP, unpackStore());
  if (bytes > kMaxImageBytes) return;
  GLubyte* image = s.hold<GLubyte>(size_t(bytes));
  fillImage(s, image, size_t(bytes));
  glPolygonStipple(image);
}

void getPolygonStipple(CallStream& s) {
  const uint64_t bytes = imageBytes(32, 32, GL_COLOR_INDEX, GL_BITMAP, packStore());
  if (bytes > kMaxImageBytes) return;
  glGetPolygonStipple(s.hold<GLubyte>(size_t(bytes)));
}

void drawPixels(CallStream& s) {
  GLsizei w, h;
  imageExtents(s, w, h);
  const GLenum format = e<kPixelFormats>(s), type = e<kPixelTypes>(s);
  const GLubyte* image = heldImage(s, w, h, format, type, unpackStore(), true);
  glDrawPixels(w, h, format, type, image);
}

void readPixels(CallStream& s) {
  const GLint x = coord(s), y = coord(s);
  GLsizei w, h;
  imageExtents(s, w, h);
  const GLenum format = e<kPixelFormats>(s), type = e<kPixelTypes>(s);
  GLubyte* image = heldImage(s, w, h, format, type, packStore(), false);
  glReadPixels(x, y, w, h, format, type, image);
}

void texImage1D(CallStream& s) {
  const GLenum target = e<kTexImageTargets>(s);
  const GLint lod = level(s), internal = GLint(e<kInternalFormats>(s)), edge = border(s);
  const GLsizei w = texEdge(s, edge);
  const GLenum format = e<kPixelFormats>(s), type = e<kPixelTypes>(s);
  glTexImage1D(target, lod, internal, w, edge, format, type, texels(s, w, 1, format, type));
}

void texImage2D(CallStream& s) {
  const GLenum target = e<kTexImageTargets>(s);
  const GLint lod = level(s), internal = GLint(e<kInternalFormats>(s)), edge = border(s);
  const GLsizei w = texEdge(s, edge), h = texEdge(s, edge);
  const GLenum format = e<kPixelFormats>(s), type = e<kPixelTypes>(s);
  glTexImage2D(target, lod, internal, w, h, edge, format, type, texels(s, w, h, format, type));
}

// The image is as large as the level the driver reports (none for a level
// out of range); a level too large for the stream is not read.
void getTexImage(CallStream& s) {
  const GLenum target = e<kTexTargets>(s);
  const GLint lod = level(s);
  const GLenum format = e<kPixelFormats>(s), type = e<kPixelTypes>(s);
  GLint w = 0, h = 0;
  if (contains(kTexTargets, target) && lod >= 0 && lod < 32) {
    glGetTexLevelParameteriv(target, lod, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(target, lod, GL_TEXTURE_HEIGHT, &h);
  }
  const uint64_t bytes = imageBytes(w, h, format, type, packStore());
  if (bytes > kMaxImageBytes) return;
  glGetTexImage(target, lod, format, type, s.hold<GLubyte>(size_t(bytes)));
}

}  // namespace fuzz
