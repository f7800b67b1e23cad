// The span-proc pipeline, until it is in the driver: __glChooseSpanProcs,
// which then has no span procedures to choose.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseSpanProcs, (RenderingContext*)) {}
