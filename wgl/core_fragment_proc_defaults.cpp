// Single-fragment procedures, until they are in the driver:
// __glChooseFragmentProcs, which then has no fragment procedures to choose.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseFragmentProcs, (RenderingContext*)) {}
