// Texture coordinate generation, until it is in the driver:
// __glChooseTexGenProcs and __glTexGenNeedsNormal, with every coordinate
// taken as given.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseTexGenProcs, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glTexGenNeedsNormal, (RenderingContext*)) {}
