// What tests through the loader read of the span path's place in the
// current context.
#include "driver_export.h"
#include "span_procs.h"
#include "wgl_process.h"

void __glFogTriangleWrapper(RenderingContext*, VertexRecord*, VertexRecord*, VertexRecord*) __attribute__((weak));

namespace {
// 1 when triangleFill is `fill`, 2 when `fill` sits behind the fog wrapper in
// savedTriangleFill, 0 otherwise or without a context.
int32_t fillInstalled(TriangleFillProc fill) {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext) return 0;
  if (ctx->triangleFill == fill) return 1;
  const bool wrapped = __glFogTriangleWrapper && ctx->triangleFill == __glFogTriangleWrapper;
  return wrapped && ctx->savedTriangleFill == fill ? 2 : 0;
}
}  // namespace

DRIVER_EXPORT int32_t __glTestSpanFillInstalled() { return fillInstalled(__glFillTriangleBySpans); }
DRIVER_EXPORT int32_t __glTestAntialiasedFillInstalled() { return fillInstalled(__glFillTriangleAntialiased); }

// 1 when the per-vertex fog wrapper of flat triangles is part of the driver.
DRIVER_EXPORT int32_t __glTestFogTriangleWrapperLinked() { return __glFogTriangleWrapper != nullptr; }
