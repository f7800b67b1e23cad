// The board's renderFanBatch procedures (smooth only: flat fans stay with
// the core renderer). A batch that needs clipping goes triangle by triangle
// as the core draws it.
#include "board/board_batches.h"
#include "board/fan_polygon_batches.h"
#include "board/fan_triangle_writer.h"

namespace {
template <bool kTwoUnits>
void renderFanBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count, const uint32_t* indices,
                    int32_t rangeFirst, int32_t rangeEnd) {
  const BatchVertex vertex{ctx, firstSlot, indices};
  if (batchOutsideCodes(vertex, count))
    return __glRenderFanBatch(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
  __glWriteUnclippedFanBatch<true, kTwoUnits>(ctx, __glArrayRecord(ctx, centre), vertex, count);
}
}  // namespace

void __glBoardRenderFanBatchSmooth(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                   const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderFanBatch<false>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

void __glBoardRenderFanBatchSmoothTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                       const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderFanBatch<true>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}
