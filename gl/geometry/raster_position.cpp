// glRasterPos: one point transformed, clip-tested, coloured and lit like a
// vertex, kept as the origin of bitmaps and pixel rectangles.
#include <cstring>
#include "command_context.h"
#include "feedback.h"
#include "raster_position.h"
#include "vertex_path.h"

namespace {
// Works in two stages: transform and clip-test a local copy, then commit it to the context and
// complete it with colour, normal, texture coordinates and lighting. kSize is the number of
// coordinates read from p, 2 to 4.
template <int kSize>
void setRasterPos(RenderingContext* ctx, const GLfloat* p) {
  constexpr uint32_t kCoordBits = kSize == 2 ? kVertexCoords2 : kSize == 3 ? kVertexCoords3 : kVertexCoords4;
  // The position is worked out in a copy, so that one outside the volume
  // changes nothing but the valid flag.
  VertexRecord r = ctx->rasterPos;
  r.objCoords[0] = p[0];
  r.objCoords[1] = p[1];
  // Missing coordinates take the GL defaults, so (5, 7) becomes (5, 7, 0, 1).
  r.objCoords[2] = kSize >= 3 ? p[2] : 0.0f;
  r.objCoords[3] = kSize == 4 ? p[3] : ctx->constOne;
  const TransformMatrix* composite = &ctx->modelviewTop->composite;
  // The table starts at two coordinates: sizes 2, 3 and 4 use entries 0, 1 and 2.
  composite->transformProcs[kSize - 2](r.clipCoords, r.objCoords, composite);
  // A plain assignment, not an OR, because the copy still carries the flags of the previous raster
  // position.
  r.vertexFlags = kCoordBits;
  ClipCodeProc clip = kSize == 2 ? ctx->clipVertex2 : kSize == 3 ? ctx->clipVertex3 : ctx->clipVertex4;
  const uint32_t code = clip(ctx, &r);
  if (code & kVertexOutsideMask) {
    ctx->rasterPosValid = 0;
    return;
  }
  r.vertexFlags |= code;
  // Committed only after the clip test. The pointer to the front colour is set after this copy so
  // that it refers to the kept record and not to the local one.
  ctx->rasterPos = r;
  VertexRecord* v = &ctx->rasterPos;
  v->colorPtr = v->frontColor;
  ctx->rasterPosValid = 1;

  std::memcpy(v->normal, ctx->currentNormal, sizeof v->normal);
  v->normalDot = 0.0f;
  // In colour-index mode only the first component carries the index; the others keep their earlier
  // values.
  if (ctx->visualConfig.visualFlags.rgba) std::memcpy(v->frontColor, ctx->currentScaledColor, sizeof v->frontColor);
  else v->frontColor[0] = ctx->currentIndex;
  // Every unit's coordinates: bitmaps and pixel rectangles sample unit 0
  // whichever unit is active.
  std::memcpy(v->texCoords, ctx->currentTexCoord, sizeof v->texCoords);

  // Lit and texture-generated without the fog wrappers.
  const VertexProc texGen = ctx->texGenProc;
  // Both slots are swapped for their plain versions just for the completion below and must be put
  // back afterwards, or later vertices would lose their fog wrappers.
  const LightVertexProc light = ctx->lightVertexProc;
  ctx->texGenProc = ctx->texGenPlainProc;
  ctx->lightVertexProc = ctx->lightVertexPlainProc;
  __glCompleteVertex(ctx, v, ctx->vertexNeeds[0] | kVertexFrontLit | kVertexTexGenDone | kVertexEyeNormal |
                                 kVertexEyeCoords);
  ctx->texGenProc = texGen;
  ctx->lightVertexProc = light;

  // Comes last, on the completed record. A position outside the volume has returned earlier and so
  // records no hit.
  if (ctx->renderMode == GL_SELECT) __glSelectPointProc(ctx, v);
}

// Common path of all glRasterPos forms. The context is checked before p is read, and values are
// converted to GLfloat without scaling, so the integer 3 becomes 3.0. The call then goes through
// the context slot for its size.
template <int kSize, class T>
void rasterPos(const T* p) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  GLfloat f[4];
  for (int i = 0; i < kSize; ++i) f[i] = GLfloat(p[i]);
  if constexpr (kSize == 2) ctx->rasterPos2Proc(ctx, f);
  else if constexpr (kSize == 3) ctx->rasterPos3Proc(ctx, f);
  else ctx->rasterPos4Proc(ctx, f);
}

// Gathers separate arguments into an array for rasterPos. The array has one element per argument,
// so kSize must equal the argument count.
template <int kSize, class T, class... A>
void rasterPosOf(A... args) {
  const T v[] = {T(args)...};
  rasterPos<kSize>(v);
}

// Common path of all glRect forms; (x1, y1) and (x2, y2) are opposite corners. finishProc has to
// run before the rectangle is handed to rectProc.
template <class T>
void rect(T x1, T y1, T x2, T y2) {
  RenderingContext* ctx = __glValidatedContextOutsideBeginEnd();
  if (!ctx) return;
  ctx->finishProc(ctx);
  ctx->rectProc(ctx, GLfloat(x1), GLfloat(y1), GLfloat(x2), GLfloat(y2));
}
}  // namespace

// Plain functions with fixed signatures, so that context slots can point at each size of the
// template.
void __glSetRasterPos2(RenderingContext* ctx, const GLfloat* v) { setRasterPos<2>(ctx, v); }
void __glSetRasterPos3(RenderingContext* ctx, const GLfloat* v) { setRasterPos<3>(ctx, v); }
void __glSetRasterPos4(RenderingContext* ctx, const GLfloat* v) { setRasterPos<4>(ctx, v); }

// Issues the corners through the execute table as an ordinary quad. Corners (0, 0) and (2, 1) give
// (0, 0), (2, 0), (2, 1), (0, 1), which is counter-clockwise with y up. Exchanging only the two x
// values reverses the winding, and with it the face that culling and polygon mode see.
void __glRectAsQuad(RenderingContext* ctx, GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
  DispatchSlots& s = ctx->executeTable->slots;
  s.glBegin(GL_QUADS);
  s.glVertex2f(x1, y1);
  s.glVertex2f(x2, y1);
  s.glVertex2f(x2, y2);
  s.glVertex2f(x1, y2);
  s.glEnd();
}

extern "C" {
// The scalar forms name T explicitly and go through rasterPosOf; the vector forms deduce it from
// the pointer and read exactly as many elements as their size.
void glRasterPos2d(GLdouble x, GLdouble y) { rasterPosOf<2, GLdouble>(x, y); }
void glRasterPos2dv(const GLdouble* v) { rasterPos<2>(v); }
void glRasterPos2f(GLfloat x, GLfloat y) { rasterPosOf<2, GLfloat>(x, y); }
void glRasterPos2fv(const GLfloat* v) { rasterPos<2>(v); }
void glRasterPos2i(GLint x, GLint y) { rasterPosOf<2, GLint>(x, y); }
void glRasterPos2iv(const GLint* v) { rasterPos<2>(v); }
void glRasterPos2s(GLshort x, GLshort y) { rasterPosOf<2, GLshort>(x, y); }
void glRasterPos2sv(const GLshort* v) { rasterPos<2>(v); }
void glRasterPos3d(GLdouble x, GLdouble y, GLdouble z) { rasterPosOf<3, GLdouble>(x, y, z); }
void glRasterPos3dv(const GLdouble* v) { rasterPos<3>(v); }
void glRasterPos3f(GLfloat x, GLfloat y, GLfloat z) { rasterPosOf<3, GLfloat>(x, y, z); }
void glRasterPos3fv(const GLfloat* v) { rasterPos<3>(v); }
void glRasterPos3i(GLint x, GLint y, GLint z) { rasterPosOf<3, GLint>(x, y, z); }
void glRasterPos3iv(const GLint* v) { rasterPos<3>(v); }
void glRasterPos3s(GLshort x, GLshort y, GLshort z) { rasterPosOf<3, GLshort>(x, y, z); }
void glRasterPos3sv(const GLshort* v) { rasterPos<3>(v); }
void glRasterPos4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w) { rasterPosOf<4, GLdouble>(x, y, z, w); }
void glRasterPos4dv(const GLdouble* v) { rasterPos<4>(v); }
void glRasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { rasterPosOf<4, GLfloat>(x, y, z, w); }
void glRasterPos4fv(const GLfloat* v) { rasterPos<4>(v); }
void glRasterPos4i(GLint x, GLint y, GLint z, GLint w) { rasterPosOf<4, GLint>(x, y, z, w); }
void glRasterPos4iv(const GLint* v) { rasterPos<4>(v); }
void glRasterPos4s(GLshort x, GLshort y, GLshort z, GLshort w) { rasterPosOf<4, GLshort>(x, y, z, w); }
void glRasterPos4sv(const GLshort* v) { rasterPos<4>(v); }

void glRectd(GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2) { rect(x1, y1, x2, y2); }
// Each vector holds one corner, and only its first two elements are read.
void glRectdv(const GLdouble* v1, const GLdouble* v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) { rect(x1, y1, x2, y2); }
void glRectfv(const GLfloat* v1, const GLfloat* v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) { rect(x1, y1, x2, y2); }
void glRectiv(const GLint* v1, const GLint* v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void glRects(GLshort x1, GLshort y1, GLshort x2, GLshort y2) { rect(x1, y1, x2, y2); }
void glRectsv(const GLshort* v1, const GLshort* v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
}  // extern "C"
