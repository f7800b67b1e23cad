// Clip interpolation, until it is in the driver: __glChooseClipInterpTable,
// which then has no interpolators to choose.
#include "gl/state/neighbour_procs.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glChooseClipInterpTable, (RenderingContext*)) {}
