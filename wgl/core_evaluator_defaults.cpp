// Evaluators, until they are in the driver: __glInitEvaluators and
// __glFreeEvaluators, with no maps to keep.
#include "context_hooks.h"
#include "weak_default.h"

WEAK_DEFAULT_DEFINITION(void, __glInitEvaluators, (RenderingContext*)) {}
WEAK_DEFAULT_DEFINITION(void, __glFreeEvaluators, (RenderingContext*)) {}
