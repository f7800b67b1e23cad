#pragma once
#include "rendering_context.h"

// Clip code of a vertex against the view volume; projects it when inside.
uint32_t __glClipCodeFrustum(RenderingContext* ctx, VertexRecord* v);
