// Vertex arrays, until they are in the driver: __glSetUpVertexArrayState,
// __glFreeArrayVertexBuffer, __glChooseArrayProcs and
// __glChooseArrayBatchProcs, with no array state and no fetchers.
#include "context_hooks.h"
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glSetUpVertexArrayState, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glFreeArrayVertexBuffer, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glChooseArrayProcs, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glChooseArrayBatchProcs, (RenderingContext*)) {}
