// A back buffer made again after a display-mode change takes the channel
// layout of the visual rebuilt for the new mode. Index buffers keep theirs:
// it follows the index size, not channel masks.
#include "ddraw_buffers.h"
#include "context_hooks.h"
#include "gl/raster/frame_buffers.h"


void __wglInitColorFormat(ColorBuffer* buffer, RenderingContext* ctx) {
  if (!buffer || !ctx->visualConfig.visualFlags.rgba) return;
  __glSetColorChannelLayout(buffer, ctx->visualConfig);
  if (buffer == &ctx->frontBuffer) __glSetFrontBufferReciprocals(ctx);
}
