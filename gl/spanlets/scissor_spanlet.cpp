// Clipping a chunk to the clip box.
#include "chunk_patterns.h"
#include "spanlet_stages.h"

using namespace spanlet;

// Cuts the mask with a left-to-right pattern whose top bit is the leftmost column, and runs the
// next stage only if coverage remains.
void __glScissorSpanlet(uint32_t mask, SpanletRecord* record) {
  RenderingContext* ctx = record->spanContext;
  const int32_t* box = ctx->clipBox;
  const int64_t y = int64_t(record->spanY) + ctx->windowBiasY;
  if (y < box[1] || y >= box[3]) return;
  const int64_t x = int64_t(leftmostColumn(record)) + ctx->windowBiasX;
  if (x + 31 < box[0] || x >= box[2]) return;
  uint32_t pattern = ~0u;
  if (x < box[0]) pattern >>= box[0] - x;
  // box[2] is exclusive: x = 100 and box[2] = 110 shift by 22, keeping ten columns.
  if (x + 31 >= box[2]) pattern &= ~0u << (x + 32 - box[2]);
  mask &= inWalkingOrder(record, pattern);
  if (mask) ctx->afterScissorStage(mask, record);
}
