#pragma once
#include "rendering_context.h"

// Whether a capability of glEnable is on; false for names glEnable refuses.
bool __glLookupEnable(RenderingContext* ctx, GLenum cap, GLboolean* enabled);
