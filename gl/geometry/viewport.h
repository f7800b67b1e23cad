// The window transform, depth range, scissor clip box and user clip planes.
#pragma once
#include "rendering_context.h"

void __glApplyViewport(RenderingContext* ctx);
void __glUpdateViewportBox(RenderingContext* ctx);
void __glSetDepthRange(RenderingContext* ctx, double zNear, double zFar);
void __glApplyDepthRange(RenderingContext* ctx);
void __glUpdateClipBounds(RenderingContext* ctx);
void __glAllocClipPlanes(RenderingContext* ctx);
float __glWindowXToViewport(RenderingContext* ctx, float x);
float __glWindowYToViewport(RenderingContext* ctx, float y);
