// The shared empty procedure in every slot form: it takes whatever its slot
// passes and does nothing. The plain ContextProc form lives with the
// prototype tables.
#pragma once
#include "context_types.h"

void __glEmptyProc(RenderingContext* ctx);

template <class... A>
void __glEmptyProc(RenderingContext*, A...) {}
