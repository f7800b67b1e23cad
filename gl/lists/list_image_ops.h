// The executors of the recorded image commands, and the stipple they and the
// list's glPolygonStipple apply.
#pragma once
#include "rendering_context.h"

const void* __glPlayBitmap(const void* payload);
const void* __glPlayPolygonStipple(const void* payload);
const void* __glPlayDrawPixels(const void* payload);
const void* __glPlayTexImage1D(const void* payload);
const void* __glPlayTexImage2D(const void* payload);
const void* __glPlayTexSubImage1D(const void* payload);
const void* __glPlayTexSubImage2D(const void* payload);
const void* __glPlayColorTableEXT(const void* payload);
const void* __glPlayColorSubTableEXT(const void* payload);

// Installs a packed 32 x 32 stipple as glPolygonStipple does.
void __glApplyPolygonStipple(RenderingContext* ctx, const uint8_t* stipple);
