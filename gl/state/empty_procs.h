// Empty procedures of any slot shape: for slots that must do nothing.
#pragma once
#include "rendering_context.h"

template <class... Args>
void __glNoOp(RenderingContext*, Args...) {}
