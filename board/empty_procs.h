// Empty procedures the core stores in slots that must do nothing: one or two
// arguments besides the context (any form the slot has), no result.
#pragma once
#include "context_types.h"

template <class... A>
void __glNoOp1(RenderingContext*, A...) {}

template <class... A>
void __glNoOp2(RenderingContext*, A...) {}
