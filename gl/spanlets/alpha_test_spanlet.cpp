// The alpha test on the colour stage's alpha bytes.
#include "spanlet_stages.h"
#include "spanlet_walk.h"

using namespace spanlet;

void __glAlphaTestSpanlet(uint32_t mask, SpanletRecord* record) {
  RenderingContext* ctx = record->spanContext;
  const uint8_t* passes = ctx->frontBuffer.alphaTestTable;
  // Without a table (its allocation failed) the test cannot remove pixels.
  if (passes) {
    const uint8_t(*color)[4] = record->colorBuf;
    uint32_t position = kFirstPosition;
    walkChunk(
        mask, [&](bool covered) { if (covered && !passes[(*color)[3]]) mask &= ~position; },
        [&] {
          ++color;
          position >>= 1;
        });
  }
  if (mask) ctx->afterAlphaStage(mask, record);
}
