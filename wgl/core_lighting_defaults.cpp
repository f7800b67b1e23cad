// Lighting, until it is in the driver: __glPrepareLighting,
// __glRetransformLights, __glInitSpecularCache, __glFreeSpecularCache and
// __glReleaseSpecularTable. Every vertex keeps its current colour, as with
// lighting off, and there is no specular table to keep.
#include "context_hooks.h"
#include "gl/state/empty_procs.h"
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glPrepareLighting, (RenderingContext* ctx)) {
  ctx->lightVertexProc = ctx->lightVertexInnerProc = ctx->lightVertexPlainProc = __glNoOp<int32_t, VertexRecord*>;
}
WEAK_DEFAULT_DEFINITION(void, __glRetransformLights, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glInitSpecularCache, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glFreeSpecularCache, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glReleaseSpecularTable, (RenderingContext*, SpecularTable*)) {}
