// The clear colour as the colour fills write it.
#pragma once
#include "rendering_context.h"

// Red, green, blue and alpha of the clear colour in the front buffer's units.
void __glClearColorUnits(const RenderingContext* ctx, GLfloat out[4]);
// The packed clear pixel: each channel plus 0.5, truncated; alpha only when
// the visual has alpha bits.
uint32_t __glClearPixel(const ColorBuffer* buffer);
// The description's own fill of the clip box with a packed value, under the
// drawable lock.
void __glClearBufferThroughDevice(ColorBuffer* buffer, uint32_t value);
