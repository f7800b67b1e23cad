// Reading the read buffer for the copy commands of textures and colour
// tables. The pixel path's conversion of frame-buffer spans into texel
// layouts is not in the driver yet, so these copies read the buffer here.
#include "frame_buffer_rows.h"
#include <algorithm>
#include "gl/raster/frame_buffers.h"

namespace {
constexpr int32_t kChunkPixels = 256;

uint8_t toByte(GLfloat c, GLfloat max) {
  const GLfloat v = max > 0.0f ? c / max : 0.0f;
  const GLfloat clamped = std::clamp(v, 0.0f, 1.0f);
  return uint8_t(clamped * 255.0f + 0.5f);
}
}  // namespace

__attribute__((weak)) void __glReadFrameBufferRows(RenderingContext* ctx, PixelOpRecord* op, ReadRowSink sink,
                                                   void* target) {
  ColorBuffer* b = ctx->readColorBuffer;
  if (!b || op->width <= 0 || op->height <= 0) return;
  const ColorBuffer& front = ctx->frontBuffer;
  const GLfloat max[4] = {front.channelMax[0], front.channelMax[1], front.channelMax[2], front.alphaMax};
  const uint32_t mask = ctx->readBufferMask;
  if (ctx->beginPixelAccess(ctx, mask)) {
    GLfloat colors[kChunkPixels][4];
    uint8_t bytes[kChunkPixels * 4];
    const int32_t x0 = int32_t(op->readX);
    int32_t y = int32_t(op->readY);
    for (int32_t r = 0; r < op->height; ++r, y += ctx->yStep) {
      for (int32_t done = 0; done < op->width; done += kChunkPixels) {
        const int32_t n = std::min(kChunkPixels, op->width - done);
        __glFetchPixelRun(b, x0 + done, y, colors, n);
        for (int32_t i = 0; i < n; ++i)
          for (int c = 0; c < 4; ++c) bytes[i * 4 + c] = toByte(colors[i][c], max[c]);
        sink(target, op->dest.skipRows + r, op->dest.skipPixels + done, bytes, n);
      }
    }
  }
  ctx->endPixelAccess(ctx, mask);
}
