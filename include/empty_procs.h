// The shared empty procedure in every slot form: it takes whatever its slot
// passes and does nothing. The plain ContextProc form lives with the
// prototype tables.
#pragma once
#include "context_types.h"

void __glEmptyProc(RenderingContext* ctx);

template <class... A>
void __glEmptyProc(RenderingContext*, A...) {}

// The spanlet form: in a chain it ends the chunk; in a pick table it is the
// entry whose state writes nothing.
struct SpanletRecord;
inline void __glEmptyProc(uint32_t, SpanletRecord*) {}
