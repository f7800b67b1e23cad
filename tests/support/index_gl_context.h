// GL commands on a synthetic colour-index drawable: the buffers of the frame
// buffers' harness (a colour-index visual, plain memory), the GL initial
// state, and the core validation and geometry procedures installed as
// make-current installs them, so that glIndex, glIndexMask, glClearIndex,
// glLogicOp, glClear and glBegin/glEnd run as they do on a real context.
#pragma once
#include <cstdlib>
#include "dispatch.h"
#include "gl/geometry/core_geometry_procs.h"
#include "gl/geometry/viewport.h"
#include "raster_harness.h"
#include "state_context.h"

namespace raster_test {

class IndexGlContext : public RasterHarness {
 public:
  explicit IndexGlContext(int bits = 8, int width = 16, int height = 8)
      : RasterHarness(indexSpec(bits), width, height), width_(width), height_(height) {
    VisualOptions o;
    o.rgba = false;
    o.colorBits = o.indexBits = bits;
    o.depthBits = o.stencilBits = 0;
    state_context_detail::setConstants(ctx, o);
    storage_.attachTo(ctx);
    storage_.startLighting(ctx);
    ctx->frontBuffer.alphaTestTable = static_cast<uint8_t*>(std::calloc(256, 1));
    state_context_detail::setGlDefaults(ctx);
    state_context_detail::setModuleDefaults(ctx);
    ctx->vertexCacheEnabled = 0;
    ctx->vertexWritePointer = ctx->vertexBuffer;
    for (VertexRecord& v : ctx->vertexBuffer) v.colorPtr = v.frontColor;
    ctx->rasterPos.colorPtr = ctx->rasterPos.frontColor;
    ctx->dispatchTable = ImmediatePrototypeTable;
    ctx->executeTable = &ctx->dispatchTable;
    __glInstallCoreValidation(ctx);
    __glInstallCoreGeometryProcs(ctx);
    ctx->finishProc = __glEmptyProc;
    ctx->drawableWidth = width;
    ctx->drawableHeight = height;
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    ctx->beginState = 2;
    ctx->dirtyBits = DirtyAll;
    ctx->dirtyBits2 = 0xFFFFFFFF;
  }

  ~IndexGlContext() { storage_.detach(ctx); }
  IndexGlContext(const IndexGlContext&) = delete;
  IndexGlContext& operator=(const IndexGlContext&) = delete;

  // Clip coordinates of the buffer position (x, y), identity matrices.
  void vertexAt(float x, float y) const {
    glVertex2f(2.0f * x / float(width_) - 1.0f, 2.0f * y / float(height_) - 1.0f);
  }
  // The drawn buffer (back, on the default double-buffered visual).
  BufferDescription& drawn() { return *ctx->drawColorBuffer->header.description; }
  uint32_t indexAt(int x, int y) { return pixel(drawn(), x, y); }

 private:
  int width_, height_;
  state_context_detail::ContextStorage storage_;
};

}  // namespace raster_test
