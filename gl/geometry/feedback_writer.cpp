// Feedback: primitives that survive clipping and culling are written to the
// application's buffer as float tokens and vertices.
#include "feedback.h"
#include "primitives.h"
#include "vertex_path.h"
#include "gl/geometry/viewport.h"

// Writes feedback primitives as a token followed by vertices, each word passing through the one
// bounds check here. Points, lines and triangles share __glFeedbackVertex, which sends as many
// values as the feedback type asks for. The triangle procedure does the culling, colour selection
// and polygon mode itself, then hands edges and corners to the same line and point helpers.
// Colours are read through each vertex's colorPtr, so procedures that redirect it must set it back
// before they return.
void __glPutFeedbackWord(RenderingContext* ctx, float value) {
  if (ctx->feedbackOverflow) return;
  if (ctx->feedbackPointer >= ctx->feedbackBuffer + ctx->feedbackSize) {
    // The flag is sticky: later words are dropped without touching the pointer. A primitive that
    // meets the end of the buffer is therefore cut short, with the words that fitted left in
    // place.
    ctx->feedbackOverflow = 1;
    return;
  }
  *ctx->feedbackPointer++ = value;
}

namespace {
void putColor(RenderingContext* ctx, const VertexRecord* v) {
  const float* c = v->colorPtr;
  if (!ctx->visualConfig.visualFlags.rgba) return __glPutFeedbackWord(ctx, c[0]);
  // The colour maxima are kept in the order red, blue, green, alpha.
  const float* inv = ctx->colorMaxInverse;
  // Multiplying by the inverse maxima takes stored colours back to the 0 to 1 range. Green uses
  // entry 2 and blue entry 1 because of that order.
  __glPutFeedbackWord(ctx, c[0] * inv[0]);
  __glPutFeedbackWord(ctx, c[1] * inv[2]);
  __glPutFeedbackWord(ctx, c[2] * inv[1]);
  __glPutFeedbackWord(ctx, c[3] * inv[3]);
}

void putTexture(RenderingContext* ctx, VertexRecord* v) {
  // Texture coordinates may not have been computed yet, so the vertex is completed before they are
  // read.
  __glCompleteVertex(ctx, v, ctx->vertexNeeds[0] | kVertexTexGenDone);
  float t[4];
  for (int i = 0; i < 4; ++i) t[i] = v->texCoords[ctx->activeTexture & 1][i];
  // The stored coordinates are already divided by clip w here, so multiplying undoes it: 0.25
  // stored with w = 4 is reported as 1.
  if (ctx->rasterModeFlags & RasterTexCoordsDivided) {
    const float w = v->clipCoords[3];
    t[0] *= w;
    t[1] *= w;
    t[3] *= w;
  }
  for (float f : t) __glPutFeedbackWord(ctx, f);
}

void putLineToken(RenderingContext* ctx) {
  // A clear flag marks the first line since a stipple reset. That line sets the flag and gets the
  // reset token, and the lines after it get the plain one.
  if (ctx->lineStippleReset) return __glPutFeedbackWord(ctx, float(GL_LINE_TOKEN));
  ctx->lineStippleReset = 1;
  __glPutFeedbackWord(ctx, float(GL_LINE_RESET_TOKEN));
}

void putLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  putLineToken(ctx);
  __glFeedbackVertex(ctx, a);
  __glFeedbackVertex(ctx, b);
}

void putPoint(RenderingContext* ctx, VertexRecord* v) {
  __glPutFeedbackWord(ctx, float(GL_POINT_TOKEN));
  __glFeedbackVertex(ctx, v);
}

void putMarkedVertex(RenderingContext* ctx, GLenum token, VertexRecord* v) {
  __glPutFeedbackWord(ctx, float(token));
  __glFeedbackVertex(ctx, v);
}
}  // namespace

void __glFeedbackVertex(RenderingContext* ctx, VertexRecord* v) {
  const GLenum type = ctx->feedbackType;
  __glPutFeedbackWord(ctx, __glWindowXToViewport(ctx, v->winCoords[0]));
  __glPutFeedbackWord(ctx, __glWindowYToViewport(ctx, v->winCoords[1]));
  // Each return ends a shorter format: GL_2D sends x and y, GL_3D adds z, and GL_3D_COLOR adds the
  // colour. Clip w is sent only for GL_4D_COLOR_TEXTURE, between z and the colour.
  if (type == GL_2D) return;
  __glPutFeedbackWord(ctx, v->winCoords[2] * ctx->depthMaxInverse);
  if (type == GL_4D_COLOR_TEXTURE) __glPutFeedbackWord(ctx, v->clipCoords[3]);
  if (type == GL_3D) return;
  putColor(ctx, v);
  if (type == GL_3D_COLOR) return;
  putTexture(ctx, v);
}

void __glFeedbackPointProc(RenderingContext* ctx, VertexRecord* v) { putPoint(ctx, v); }

// A flat line reports its second vertex's colour for both ends.
void __glFeedbackLineProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  if (ctx->rasterModeFlags & RasterSmoothShade) return putLine(ctx, a, b);
  float* aColor = a->colorPtr;
  a->colorPtr = b->colorPtr;
  putLine(ctx, a, b);
  a->colorPtr = aColor;
}

void __glFeedbackTriangleProc(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  const float area = __glSignedArea(a, b, c);
  // A negative area picks entry 0 and any other entry 1, so a triangle of zero area is treated
  // like one of positive area.
  const int32_t face = ctx->faceMap[area < 0.0f ? 0 : 1];
  if (face == ctx->culledFace) return;
  int32_t colorFace = 0;
  uint32_t need = ctx->vertexNeeds[1];
  if (ctx->rasterModeFlags & RasterTwoSided) {
    colorFace = face;
    // The needs of the two faces follow entry 0, which holds what every vertex needs whatever its
    // face.
    need = ctx->vertexNeeds[1 + face];
  }
  VertexRecord* p = ctx->provokingVertex;
  VertexRecord* v[3] = {a, b, c};
  if (ctx->shadeModel == GL_FLAT) {
    p->colorPtr = colorFace ? p->backColor : p->frontColor;
    // All three corners borrow the provoking vertex's colour, so only that vertex is completed for
    // the face's colour needs.
    for (VertexRecord* x : v) x->colorPtr = p->colorPtr;
    __glCompleteVertex(ctx, p, need & 0x1b);
    for (VertexRecord* x : v) __glCompleteVertex(ctx, x, ctx->vertexNeeds[0]);
  } else {
    for (VertexRecord* x : v) {
      x->colorPtr = colorFace ? x->backColor : x->frontColor;
      __glCompleteVertex(ctx, x, ctx->vertexNeeds[0] | need);
    }
  }
  // The polygon mode of the face decides the output. A filled triangle in GL_3D format takes 2 + 3
  // * 3 = 11 words.
  switch (ctx->faceMap[2 + face]) {
    case 2:
      __glPutFeedbackWord(ctx, float(GL_POLYGON_TOKEN));
      __glPutFeedbackWord(ctx, 3.0f);
      for (VertexRecord* x : v) __glFeedbackVertex(ctx, x);
      break;
    case 1:
      // The flag of corner i governs the edge from i to the next corner; for i = 2 that is (2 + 1)
      // % 3 = 0, which closes the triangle.
      for (int i = 0; i < 3; ++i)
        if (v[i]->vertexFlags & kVertexEdgeFlag) putLine(ctx, v[i], v[(i + 1) % 3]);
      break;
    case 0:
      for (VertexRecord* x : v)
        if (x->vertexFlags & kVertexEdgeFlag) putPoint(ctx, x);
      break;
    default: break;
  }
  // The provoking vertex is reset separately because it need not be one of the three corners.
  for (VertexRecord* x : v) x->colorPtr = x->frontColor;
  p->colorPtr = p->frontColor;
}

void __glFeedbackBitmap(RenderingContext* ctx, VertexRecord* rasterPos) {
  putMarkedVertex(ctx, GL_BITMAP_TOKEN, rasterPos);
}

void __glFeedbackDrawPixels(RenderingContext* ctx, VertexRecord* rasterPos) {
  putMarkedVertex(ctx, GL_DRAW_PIXEL_TOKEN, rasterPos);
}

void __glFeedbackCopyPixels(RenderingContext* ctx, VertexRecord* rasterPos) {
  putMarkedVertex(ctx, GL_COPY_PIXEL_TOKEN, rasterPos);
}
