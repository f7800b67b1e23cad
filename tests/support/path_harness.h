// The spanlet path over synthetic drawables: a context with buffers of any
// pixel format (the frame buffers' harness), the fast-path picker run on a
// raster-mode word of the test's choosing, and triangles handed straight to
// the triangle procedure or the fill it installed.
#pragma once
#include <cstring>
#include <vector>
#include "raster_harness.h"
#include "gl/fills/rgba_triangle_fill.h"
#include "gl/geometry/primitives.h"
#include "gl/raster/clip_rect_triangles.h"
#include "gl/raster/spanlet_triangle_fill.h"
#include "gl/spanlets/fast_path_picker.h"
#include "gl/spanlets/spanlet_picks.h"
#include "gl/state/neighbour_procs.h"
#include "gl/state/validation.h"

namespace path_test {

using raster_test::RasterHarness;
using raster_test::VisualSpec;

inline VisualSpec visualOf(int format, int depthBits, bool doubleBuffer) {
  VisualSpec v;
  v.layout = raster_test::layoutOf(format);
  v.depthBits = depthBits;
  v.doubleBuffer = doubleBuffer;
  v.accum = false;
  return v;
}

// A vertex at buffer column x, row y (window coordinates with the bias),
// window depth z, colour in 0 to 1.
inline VertexRecord vertexAt(float x, float y, float z = 0.5f, float r = 1, float g = 1, float b = 1, float a = 1) {
  VertexRecord v{};
  v.winCoords[0] = x + 6144.0f;
  v.winCoords[1] = y + 6144.0f;
  v.winCoords[2] = z;
  v.frontColor[0] = r;
  v.frontColor[1] = g;
  v.frontColor[2] = b;
  v.frontColor[3] = a;
  v.backColor[0] = r;
  v.backColor[1] = g;
  v.backColor[2] = b;
  v.backColor[3] = a;
  v.texCoords[0][3] = v.texCoords[1][3] = 1.0f;
  v.invW = 1.0f;
  v.vertexFlags = kVertexEdgeFlag;
  v.colorPtr = v.frontColor;
  return v;
}

class PathHarness : public RasterHarness {
 public:
  explicit PathHarness(int format = 5, int depthBits = 16, bool doubleBuffer = true, int width = 16, int height = 16)
      : PathHarness(visualOf(format, depthBits, doubleBuffer), width, height) {}
  // Colour-index visuals (raster_test::indexSpec) take their index unscaled.
  explicit PathHarness(const VisualSpec& spec, int width = 16, int height = 16)
      : RasterHarness(spec, width, height), format_(ctx->frontBuffer.pixelFormat) {
    const ColorBuffer& front = ctx->frontBuffer;
    ctx->colorMax[ConstRed] = ctx->colorMax[ConstGreen] = ctx->colorMax[ConstBlue] = ctx->colorMax[ConstAlpha] = 1.0f;
    ctx->colorScale[ConstRed] = float(front.channelMaxInt[0]);
    ctx->colorScale[ConstGreen] = float(front.channelMaxInt[1]);
    ctx->colorScale[ConstBlue] = float(front.channelMaxInt[2]);
    ctx->colorScale[ConstAlpha] = 255.0f;
    for (ColorBuffer* b : {&ctx->frontBuffer, &ctx->backBuffer}) {
      for (int i = 0; i < 3; ++i) b->channelReciprocal[i] = 1.0f / float(front.channelMaxInt[i]);
      b->channelReciprocal[3] = 1.0f / 255.0f;
    }
    if (spec.indexBits)
      for (float& s : ctx->colorScale) s = 1.0f;
    ctx->drawBuffer = spec.doubleBuffer ? GL_BACK : GL_FRONT;
    ctx->polygonModeFront = ctx->polygonModeBack = GL_FILL;
    ctx->faceMap[0] = 0;
    ctx->faceMap[1] = 1;
    ctx->faceMap[2] = ctx->faceMap[3] = 2;
    ctx->culledFace = 2;
    ctx->alphaFunc = GL_ALWAYS;
    ctx->blendSrc = GL_ONE;
    ctx->blendDst = GL_ZERO;
    ctx->shadeModel = GL_SMOOTH;
    ctx->alphaTableSize = 256;
    ctx->alphaToTableScale = 1.0f;
    ctx->vertexCompletionProcs[0] = ctx->vertexCompletionProcs[1] = ctx->vertexCompletionProcs[2] =
        ctx->vertexCompletionProcs[3] = [](RenderingContext*, VertexRecord*, uint32_t) {};
  }

  // The picker on `flags` (RGBA is added on an RGBA visual) after the buffer
  // and colour pickers and the alpha table, as validation runs them.
  bool choose(uint32_t flags) {
    ctx->rasterModeFlags = flags | (ctx->visualConfig.visualFlags.rgba ? uint32_t(RasterRgba) : 0u);
    __glChooseBufferProcs(ctx);
    if (ctx->drawColorBuffer && ctx->drawColorBuffer->validateProc)
      ctx->drawColorBuffer->validateProc(ctx, ctx->drawColorBuffer);
    if (ctx->frontColorBuffer && ctx->frontColorBuffer != ctx->drawColorBuffer && ctx->frontColorBuffer->validateProc)
      ctx->frontColorBuffer->validateProc(ctx, ctx->frontColorBuffer);
    __glBuildAlphaTestTable(ctx);
    return __glChooseFastPath(ctx);
  }

  // A triangle through the fill installed, the last vertex provoking.
  void fill(VertexRecord a, VertexRecord b, VertexRecord c) {
    ctx->provokingVertex = &c;
    ctx->triangleFill(ctx, &a, &b, &c);
  }
  // The same through the triangle procedure.
  void draw(VertexRecord a, VertexRecord b, VertexRecord c) {
    ctx->provokingVertex = &c;
    ctx->drawTriangleProc(ctx, &a, &b, &c);
  }

  BufferDescription& colorMemory() { return *ctx->drawColorBuffer->header.description; }
  uint32_t colorAt(int x, int y) { return pixel(colorMemory(), x, y); }
  void fillColor(uint32_t v) {
    for (int y = 0; y < colorMemory().height; ++y)
      for (int x = 0; x < colorMemory().width; ++x) setPixel(colorMemory(), x, y, v);
  }
  int format() const { return format_; }

 private:
  int format_;
};

}  // namespace path_test
