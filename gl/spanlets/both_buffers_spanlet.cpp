// Drawing one chunk into the back and then the front colour buffer. The
// generic stores leave colorBuf as it is, so both buffers receive the same
// fragments, and the second store starts at the same dither position.
#include "spanlet_stages.h"

void __glBothBuffersSpanlet(uint32_t mask, SpanletRecord* record) {
  RenderingContext* ctx = record->spanContext;
  uint8_t* const back = record->destPtr.ptr;
  const uint32_t* const dither = record->ditherPtr;
  ColorBuffer* const drawBuffer = ctx->drawColorBuffer;

  ctx->drawColorBuffer = ctx->backColorBuffer;
  ctx->bothBuffersStore(mask, record);

  record->destPtr.ptr = record->dest2Ptr.ptr;
  record->ditherPtr = dither;
  ctx->drawColorBuffer = ctx->frontColorBuffer;
  ctx->bothBuffersStore(mask, record);

  record->destPtr.ptr = back;
  ctx->drawColorBuffer = drawBuffer;
}
