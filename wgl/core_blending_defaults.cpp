// Blending of the span procedures, until it is in the driver:
// __glChooseBlendProcs, which then has no blend procedures to choose.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseBlendProcs, (RenderingContext*)) {}
