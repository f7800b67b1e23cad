// The row loop of a glCopyPixels whose rectangles overlap: a forward and a
// backward cursor, each row of a round read before either is written.
#include <algorithm>
#include <cstdint>
#include "gl/state/float_conversion.h"
#include "pixel_pipeline.h"
#include "span_buffers.h"

namespace {
// Copies rows between overlapping rectangles with two cursors, one walking forward and one
// backward through the source. The operation record is duplicated so that each cursor has its own
// read position and destination range, and the destination rows are split between them. In a round
// both cursors first take a row into their own buffer, then both store it through the span procs
// and the store proc. The scratch span is shared, so one store must finish before the other
// starts. When either cursor runs out of rows, the rest is drained one cursor at a time.
inline int32_t truncRow(double y) { return __glTruncateToInt(y); }   // saturating, NaN gives 0

// rowsLeft counts source rows, not destination rows. fetched marks a row waiting between take and
// store, and finished is never cleared.
struct Cursor {
  PixelOpRecord* op;
  GLfloat y;            // raster y of the next row
  GLfloat zoom;
  GLfloat sourceStep;
  int32_t rowsLeft;
  int32_t delay;
  void* fetchBuffer;
  void* otherBuffer;
  bool fetched = false;
  bool finished = false;

  // Takes the cursor's next source row that reaches a destination row and
  // fetches it; false when none is left.
  bool take(RenderingContext* ctx) {
    // Cleared first, so a take that fails leaves nothing for store to write.
    fetched = false;
    if (finished || rowsLeft <= 0) return !(finished = true);
    --rowsLeft;
    op->rasterXY[1] = y;
    GLfloat next = y + zoom;
    // When shrinking, several source rows land on one destination row and the last of them wins.
    // With y 10.0 and zoom 0.5, next is 10.5, still row 10, so one source row is passed over and
    // the second is fetched.
    while (rowsLeft > 0 && truncRow(next) == truncRow(y)) {
      op->rasterXY[1] = next;
      op->readY += sourceStep;
      --rowsLeft;
      next += zoom;
    }
    // The rows ran out before the raster left this destination row, so it gets no fetch from this
    // cursor.
    if (truncRow(next) == truncRow(y)) return !(finished = true);
    y = next;
    op->fetchProc(ctx, op, fetchBuffer);
    op->readY += sourceStep;
    return fetched = true;
  }

  void store(RenderingContext* ctx, int32_t procCount, void* shared) {
    if (!fetched) return;
    const void* span = fetchBuffer;
    for (int32_t i = 0; i < procCount; ++i) {
      // Procs alternate between the scratch span and the cursor's own buffer, so the other
      // cursor's waiting row stays intact. With no procs the fetched span is stored as it is.
      void* out = i % 2 == 0 ? shared : fetchBuffer;
      op->spanProcs[i](ctx, op, span, out);
      span = out;
    }
    op->storeProc(ctx, op, const_cast<void*>(span));
    fetched = false;
  }
};

// The destination rows each cursor writes, from the plan's start rasters.
void splitDestinationRows(PixelOpRecord* forward, PixelOpRecord* backward, const PixelOpRecord* op) {
  const GLfloat zy = op->pixelZoom[1];
  const int32_t first = op->destStartY, n = op->destRowsLeft;
  const GLfloat fy = op->forwardRasterY, by = op->backwardRasterY;
  const double fEnd = double(fy) + double(op->forwardRows) * zy;
  // The backward cursor moves against the zoom, hence the minus.
  const double bEnd = double(by) - double(op->backwardRows) * zy;
  // Rows far outside the drawable saturate; the counts are formed in 64 bits.
  auto row = [](GLfloat y) { return int64_t(truncRow(y)); };
  auto rowOf = [](double y) { return int64_t(truncRow(y)); };
  auto narrow = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (zy > 0.0f) {
    // With zoom 2, first 10 and n 8, two forward rows from raster 10 end at 14 and cover rows 10
    // to 13; two backward rows from raster 17 end at 13 and cover 17 down to 14.
    const int64_t last = int64_t(first) + n - 1;
    const int64_t backStart = std::min(row(by), last);
    const int64_t forwardStart = std::max(row(fy), int64_t(first));
    backward->destStartY = narrow(backStart);
    backward->destRowsLeft = narrow(backStart - std::max(int64_t(first), rowOf(bEnd) + 1) + 1);
    forward->destStartY = narrow(forwardStart);
    forward->destRowsLeft = narrow(std::min(last, rowOf(fEnd) - 1) - forwardStart + 1);
  } else {
    // Here the destination runs downward from first, so the limits and the roles of min and max
    // swap.
    const int64_t lowest = int64_t(first) - n + 1;
    const int64_t backStart = std::max(row(by), lowest);
    const int64_t forwardStart = std::min(row(fy), int64_t(first));
    backward->destStartY = narrow(backStart);
    backward->destRowsLeft = narrow(std::min(int64_t(first), rowOf(bEnd) - 1) - backStart + 1);
    forward->destStartY = narrow(forwardStart);
    forward->destRowsLeft = narrow(forwardStart - std::max(rowOf(fEnd) + 1, lowest) + 1);
  }
  // A cursor with no rows inside the range can come out negative.
  forward->destRowsLeft = std::max(forward->destRowsLeft, 0);
  backward->destRowsLeft = std::max(backward->destRowsLeft, 0);
}
}  // namespace

void __glCopyPixelsRowLoop(RenderingContext* ctx, PixelOpRecord* op, int32_t procCount) {
  PixelSpanBuffers buffers;
  if (!buffers.acquire(ctx, op)) return;
  // Built before the record is copied, so both cursors use the same runs.
  __glBuildZoomRuns(ctx, op);
  PixelOpRecord back = *op;
  back.zoomRuns = op->zoomRuns;
  back.pixelZoom[1] = -op->pixelZoom[1];
  back.yDirection = -op->yDirection;
  back.readY = static_cast<GLfloat>(op->backwardSourceRow);
  op->readY = static_cast<GLfloat>(op->forwardSourceRow);
  // op is both the plan and the forward record; this works because the start and count are read
  // into locals before they are overwritten.
  splitDestinationRows(op, &back, op);
  const GLfloat step = static_cast<GLfloat>(ctx->yStep);
  Cursor forward{op, op->forwardRasterY, op->pixelZoom[1], step, op->forwardRows, op->forwardDelay,
                 buffers.span[2], buffers.span[1]};
  Cursor backward{&back, op->backwardRasterY, back.pixelZoom[1], -step, op->backwardRows, op->backwardDelay,
                  buffers.span[0], buffers.span[1]};
  void* shared = buffers.span[1];

  // Both takes come before both stores, so neither write can destroy the row the other cursor
  // reads in this round. A delayed cursor has nothing fetched, and its store does nothing.
  while (!forward.finished && !backward.finished && forward.rowsLeft > 0 && backward.rowsLeft > 0) {
    if (forward.delay > 0) --forward.delay;
    else forward.take(ctx);
    if (backward.delay > 0) --backward.delay;
    else backward.take(ctx);
    forward.store(ctx, procCount, shared);
    backward.store(ctx, procCount, shared);
  }
  // Any delay still left is ignored here, as there is no partner to wait for.
  for (Cursor* alone : {&forward, &backward}) {
    while (alone->take(ctx)) alone->store(ctx, procCount, shared);
  }
}
