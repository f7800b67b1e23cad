// The rasterizer's bracket around direct buffer access: the outermost opener
// calls beginBufferAccess, the last closer endBufferAccess. When the begin
// procedure could not make the buffers addressable it says so in
// bufferAccessFailed; drawing inside the bracket is then skipped, and the
// bracket is still closed.
#pragma once
#include "rendering_context.h"

// Opens the bracket; true when the buffers may be addressed.
inline bool openBufferAccess(RenderingContext* ctx) {
  if (++ctx->bufferAccessDepth == 1) {
    ctx->bufferAccessFailed = 0;
    if (ctx->beginBufferAccess) ctx->beginBufferAccess(ctx);
  }
  return !ctx->bufferAccessFailed;
}

inline void closeBufferAccess(RenderingContext* ctx) {
  if (--ctx->bufferAccessDepth == 0 && ctx->endBufferAccess) ctx->endBufferAccess(ctx);
}
