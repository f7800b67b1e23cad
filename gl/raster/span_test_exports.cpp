// What tests through the loader read of the span path's place in the
// current context.
#include "driver_export.h"
#include "span_procs.h"
#include "wgl_process.h"

void __glFogTriangleWrapper(RenderingContext*, VertexRecord*, VertexRecord*, VertexRecord*) __attribute__((weak));

// 1 when triangleFill is the span fill, 2 when the span fill sits behind the
// fog wrapper in savedTriangleFill, 0 otherwise or without a context.
DRIVER_EXPORT int32_t __glTestSpanFillInstalled() {
  RenderingContext* ctx = __glGetCurrentContext();
  if (!ctx || ctx == NullContext) return 0;
  if (ctx->triangleFill == __glFillTriangleBySpans) return 1;
  const bool wrapped = __glFogTriangleWrapper && ctx->triangleFill == __glFogTriangleWrapper;
  return wrapped && ctx->savedTriangleFill == __glFillTriangleBySpans ? 2 : 0;
}

// 1 when the per-vertex fog wrapper of flat triangles is part of the driver.
DRIVER_EXPORT int32_t __glTestFogTriangleWrapperLinked() { return __glFogTriangleWrapper != nullptr; }
