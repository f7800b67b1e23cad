// Board texture memory, until it is in the driver:
// __glEvictTexturesForDisplayChange, with no texture resident on the board.
#include "context_hooks.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glEvictTexturesForDisplayChange, (RenderingContext*)) {}
