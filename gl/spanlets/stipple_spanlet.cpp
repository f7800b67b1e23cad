// The polygon stipple.
#include <bit>
#include "chunk_patterns.h"
#include "spanlet_stages.h"

using namespace spanlet;

void __glStippleSpanlet(uint32_t mask, SpanletRecord* record) {
  if (!mask) return;
  RenderingContext* ctx = record->spanContext;
  // With a height of 480, an inverted spanY of 0 reads row 479 & 31 = 31.
  const int32_t row = ctx->yInverted ? ctx->drawableHeight - 1 - record->spanY : record->spanY;
  const uint32_t word = ctx->polygonStippleRows[row & 31];
  // The rotation brings the leftmost column's stipple bit to the top, which ties the pattern to
  // window columns.
  mask &= inWalkingOrder(record, std::rotl(word, leftmostColumn(record) & 31));
  if (mask) ctx->afterStippleStage(mask, record);
}
