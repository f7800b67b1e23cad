// The rasterizer's bracket around direct buffer access: the outermost opener
// calls beginBufferAccess, the last closer endBufferAccess. Whether the
// outermost bracket obtained access is kept in bufferAccessGranted (the begin
// procedure clears it when a buffer could not be locked); drawing inside the
// bracket is then skipped, and the bracket is still closed.
#pragma once
#include "rendering_context.h"

// Opens the bracket; true when the buffers may be addressed.
inline bool openBufferAccess(RenderingContext* ctx) {
  if (++ctx->bufferAccessDepth == 1) {
    ctx->bufferAccessGranted = 1;
    if (ctx->beginBufferAccess) ctx->beginBufferAccess(ctx);
  }
  return ctx->bufferAccessGranted != 0;
}

inline void closeBufferAccess(RenderingContext* ctx) {
  if (--ctx->bufferAccessDepth == 0 && ctx->endBufferAccess) ctx->endBufferAccess(ctx);
}
