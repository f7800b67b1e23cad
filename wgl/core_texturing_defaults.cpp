// Texturing procedures, until texturing is in the driver:
// __glChooseTextureProcs, which then has nothing to choose.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseTextureProcs, (RenderingContext*)) {}
