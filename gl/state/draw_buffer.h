#pragma once
#include "rendering_context.h"

// Brings the flip chain's surfaces in line with a new effective draw buffer.
void __glAlignFlipState(RenderingContext* ctx, GLenum effective);
