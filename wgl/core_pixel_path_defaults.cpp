// Pixel paths, until they are in the driver: __glSetUpPixelState,
// __glReleasePixelState and __glChoosePixelProcs, with no pixel state to
// keep and no span procedures to choose.
#include "context_hooks.h"
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glSetUpPixelState, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glReleasePixelState, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glChoosePixelProcs, (RenderingContext*)) {}
