// The board's renderPolygonBatch and renderClippedPolygon procedures. A
// polygon batch that needs clipping goes to the polygon clipper whole, whose
// run comes back through renderClippedPolygon.
#include "board/board_batches.h"
#include "board/fan_polygon_batches.h"
#include "board/fan_triangle_writer.h"
#include "gl/geometry/primitives.h"

namespace {
// The polygon clipper takes runs of at most this many vertices; a longer
// batch (arrays in place) is clipped triangle by triangle.
constexpr int32_t kLargestClipperRun = 64;

// Takes one of three ways: the core renderer for a long batch that needs clipping, the polygon
// clipper for a short one, or a direct write as a fan. The range arguments matter only to the core
// renderer and are passed on unread.
template <bool kSmooth, bool kTwoUnits>
void renderPolygonBatch(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                        const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  const BatchVertex vertex{ctx, firstSlot, indices};
  if (batchOutsideCodes(vertex, count)) {
    // Tested before the array below is filled, which has room for exactly this many: 64 vertices
    // still go to the clipper, 65 go to the core.
    if (count > kLargestClipperRun)
      return __glRenderPolygonBatch(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
    VertexRecord* run[kLargestClipperRun];
    uint32_t codes = 0;
    // The clipper wants record pointers in polygon order and the union of their outside codes.
    // Each vertex is projected before its flags are read, inside ones included, since the whole
    // run is handed over.
    for (int32_t i = 0; i < count; ++i) {
      run[i] = vertex(i);
      __glBoardProjectArrayVertex(ctx, run[i]);
      codes |= run[i]->vertexFlags;
    }
    // The flags word carries other bits besides the outside codes, so the mask keeps those from
    // being taken for planes to clip against.
    return __glClipPolygonVertices(ctx, run, count, codes & kVertexOutsideMask);
  }
  // `centre` is a slot number, resolved here to the record all the fan's triangles share.
  __glWriteUnclippedFanBatch<kSmooth, kTwoUnits>(ctx, __glArrayRecord(ctx, centre), vertex, count);
}

// The run is drawn as the clipper left it; a flat one takes the colour of
// the polygon's provoking vertex.
template <bool kSmooth, bool kTwoUnits>
int32_t renderClippedPolygon(RenderingContext* ctx, VertexRecord** run, int32_t count) {
  // The colour is packed once for the whole run. Smooth forms pass 0, so provokingVertex is read
  // only for flat ones and must be set before a flat run arrives.
  const uint32_t flat = kSmooth ? 0 : __glPackChipColor(ctx->provokingVertex->colorPtr);
  __glWriteFanTriangles<kSmooth, kTwoUnits>(ctx, run[0], [run](int32_t i) { return run[i]; }, count, flat);
  // Reports the run as drawn; the core's stub for this slot answers 0.
  return 1;
}
}  // namespace

// These definitions are what make the pickers' weak references non-null. The parameter types must
// match the declarations there, because a differing signature names another function and the slot
// would quietly keep the core form.
void __glBoardRenderPolygonBatchFlat(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                     const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderPolygonBatch<false, false>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

void __glBoardRenderPolygonBatchSmooth(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                       const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderPolygonBatch<true, false>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

void __glBoardRenderPolygonBatchFlatTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                         const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderPolygonBatch<false, true>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

void __glBoardRenderPolygonBatchSmoothTex2(RenderingContext* ctx, int32_t firstSlot, int32_t centre, int32_t count,
                                           const uint32_t* indices, int32_t rangeFirst, int32_t rangeEnd) {
  renderPolygonBatch<true, true>(ctx, firstSlot, centre, count, indices, rangeFirst, rangeEnd);
}

// The clipped forms share the template arguments of the batch forms: first smooth, then two units.
// The picker chooses both by the same two tests, so a batch and its clipped run agree in form.
int32_t __glBoardRenderClippedPolygonFlat(RenderingContext* ctx, VertexRecord** run, int32_t count) {
  return renderClippedPolygon<false, false>(ctx, run, count);
}

int32_t __glBoardRenderClippedPolygonSmooth(RenderingContext* ctx, VertexRecord** run, int32_t count) {
  return renderClippedPolygon<true, false>(ctx, run, count);
}

int32_t __glBoardRenderClippedPolygonFlatTex2(RenderingContext* ctx, VertexRecord** run, int32_t count) {
  return renderClippedPolygon<false, true>(ctx, run, count);
}

int32_t __glBoardRenderClippedPolygonSmoothTex2(RenderingContext* ctx, VertexRecord** run, int32_t count) {
  return renderClippedPolygon<true, true>(ctx, run, count);
}
