// The vertex cache, until it is in the driver: __glInitVertexCache, which
// leaves the cache off.
#include "context_hooks.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glInitVertexCache, (RenderingContext*)) {}
