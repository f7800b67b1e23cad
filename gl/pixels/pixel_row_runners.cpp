// The row drivers and row runners of glDrawPixels, glReadPixels,
// glCopyPixels and the image transfers.
#include "pixel_pipeline.h"
#include "span_buffers.h"
#include "gl_error.h"

namespace {
// Runs pixel operations row by row. Each driver builds the span pipeline for its pair of sides,
// gives up if a proc is missing, then picks a runner by the number of span procs. A runner takes a
// row from memory or through fetchProc, passes it through the procs, and hands it to storeProc or
// leaves it in client memory. The op record is the shared cursor: start pointers, readY and
// rasterXY[1] move as rows are done, so a record has to be set up again before it is reused.
inline int32_t truncRow(GLfloat y) { return static_cast<int32_t>(y); }

// Steps the raster y by the y zoom over the source rows; with a shrinking
// zoom, the last source row of a group landing on one destination row is the
// one drawn, and a group never passes the image's last row.
template <class Skip, class Draw>
void zoomedRows(PixelOpRecord* op, Skip skip, Draw draw) {
  // With a zoom of 0.5, y = 10 and four rows, y goes 10, 10.5, 11, 11.5. Rows 0 and 2 are skipped,
  // row 1 is drawn at 10.5 and row 3 at 11.5. With a zoom of 0 all rows share one group and the
  // last one is drawn.
  const GLfloat zy = op->pixelZoom[1];
  GLfloat y = op->rasterXY[1];
  int32_t row = truncRow(y);
  for (int32_t i = 0; i < op->height; ++i) {
    // rasterXY[1] holds the y of the row about to be drawn, while y itself is already one step
    // ahead.
    op->rasterXY[1] = y;
    y += zy;
    while (truncRow(y) == row && i + 1 < op->height) {
      op->rasterXY[1] = y;
      skip();
      y += zy;
      ++i;
    }
    // The next group's row is taken before drawing, from the y that ended this group.
    row = truncRow(y);
    draw();
  }
}

template <int Count>
void drawRows(RenderingContext* ctx, PixelOpRecord* op) {
  PixelSpanBuffers buffers;
  if (!buffers.acquire(ctx, op)) return;
  __glBuildZoomRuns(ctx, op);
  ClientImageLayout& s = op->source;
  // Skipped rows still move the source pointer; otherwise the drawn row would come from the wrong
  // place in the image.
  zoomedRows(
      op, [&] { s.start += s.rowBytes; },
      [&] {
        const void* span = __glRunSpanProcs<Count>(ctx, op, s.start, buffers.span[0], buffers.span[1], nullptr);
        // The span to store is the one the procs return, since the buffer holding the result
        // depends on how many procs ran.
        op->storeProc(ctx, op, const_cast<void*>(span));
        s.start += s.rowBytes;
      });
}

template <int Count>
void readRows(RenderingContext* ctx, PixelOpRecord* op) {
  PixelSpanBuffers buffers;
  if (!buffers.acquire(ctx, op)) return;
  ClientImageLayout& d = op->dest;
  // With no span procs the fetch writes straight into the client's row and the buffers are left
  // out. The run-time-count version has to test the count itself.
  const bool direct = Count == 0 || (Count < 0 && op->spanProcCount == 0);
  for (int32_t i = 0; i < op->height; ++i) {
    if (direct) {
      op->fetchProc(ctx, op, d.start);
    } else {
      op->fetchProc(ctx, op, buffers.span[0]);
      // The fetched row already fills span[0], so the first working buffer is span[1]; in the
      // order used for drawing, the first proc would write over its own input. The last proc's
      // output goes to d.start.
      __glRunSpanProcs<Count>(ctx, op, buffers.span[0], buffers.span[1], buffers.span[0], d.start);
    }
    op->readY += static_cast<GLfloat>(ctx->yStep);
    d.start += d.rowBytes;
  }
}

// A mirrored copy onto an overlapping rectangle: every source row is
// fetched into a temporary image before the first row is written.
template <int Count>
void copyThroughImage(RenderingContext* ctx, PixelOpRecord* op, PixelSpanBuffers& buffers) {
  // A row is sized for four floats per span pixel, the widest span kept here: 100 pixels take 1600
  // bytes. The lower bound of 1 keeps the row size above zero.
  const size_t rowBytes = size_t(std::max(op->spanWidth, 1)) * 4 * sizeof(GLfloat);
  uint8_t* image = static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, rowBytes * size_t(op->height)));
  if (!image) return __glSetError(GL_OUT_OF_MEMORY);
  const GLfloat step = static_cast<GLfloat>(ctx->yStep);
  // Source rows are fetched in order with no zoom applied; skipping rows is left to the second
  // pass, which walks the saved image.
  for (int32_t r = 0; r < op->height; ++r, op->readY += step) op->fetchProc(ctx, op, image + size_t(r) * rowBytes);
  const uint8_t* row = image;
  zoomedRows(
      op, [&] { row += rowBytes; },
      [&] {
        const void* span = __glRunSpanProcs<Count>(ctx, op, row, buffers.span[0], buffers.span[1], nullptr);
        op->storeProc(ctx, op, const_cast<void*>(span));
        row += rowBytes;
      });
  ctx->imports.freeMemory(ctx, image);
}

template <int Count>
void copyRows(RenderingContext* ctx, PixelOpRecord* op) {
  // The overlap loop has buffers and a run table of its own.
  if (op->copyOverlaps == 1) return __glCopyPixelsRowLoop(ctx, op, Count >= 0 ? Count : op->spanProcCount);
  PixelSpanBuffers buffers;
  if (!buffers.acquire(ctx, op)) return;
  __glBuildZoomRuns(ctx, op);
  if (op->copyOverlaps == 2) return copyThroughImage<Count>(ctx, op, buffers);
  const GLfloat step = static_cast<GLfloat>(ctx->yStep);
  // Source rows dropped by the y zoom are not fetched, but readY must still pass over them to stay
  // in step with the destination.
  zoomedRows(
      op, [&] { op->readY += step; },
      [&] {
        op->fetchProc(ctx, op, buffers.span[0]);
        const void* span =
            __glRunSpanProcs<Count>(ctx, op, buffers.span[0], buffers.span[1], buffers.span[0], nullptr);
        op->storeProc(ctx, op, const_cast<void*>(span));
        op->readY += step;
      });
}

template <int Count>
void imageRows(RenderingContext* ctx, PixelOpRecord* op) {
  PixelSpanBuffers buffers;
  if (!buffers.acquire(ctx, op)) return;
  ClientImageLayout& s = op->source;
  ClientImageLayout& d = op->dest;
  // Image transfers have no y zoom: each source row gives one destination row, and each side
  // advances by its own row size.
  for (int32_t i = 0; i < op->height; ++i) {
    __glRunSpanProcs<Count>(ctx, op, s.start, buffers.span[0], buffers.span[1], d.start);
    s.start += s.rowBytes;
    d.start += d.rowBytes;
  }
}

using RowRunner = void (*)(RenderingContext*, PixelOpRecord*);

// Counts of 0, 1 and 2 have runners with the count fixed at compile time; larger counts share one
// that reads it from the op.
RowRunner pick(int32_t count, RowRunner zero, RowRunner one, RowRunner two, RowRunner many) {
  return count <= 0 ? zero : count == 1 ? one : count == 2 ? two : many;
}

// Builds the pipeline of a driver's request; false when a proc it needs is
// not in the driver.
bool build(RenderingContext* ctx, PixelOpRecord* op, PipelineSpec spec) {
  // The count is cleared so that procs from an earlier use of the record are not counted again.
  // The spec is a local copy, so the procs the builder returns in it must be moved into the op
  // before the spec goes away.
  op->spanProcCount = 0;
  __glBuildPixelSpanPipeline(ctx, op, &spec);
  op->fetchProc = spec.fetchProc;
  op->storeProc = spec.storeProc;
  return __glPipelineComplete(op, &spec);
}
}  // namespace

void __glDrawPixelsRows0(RenderingContext* ctx, PixelOpRecord* op) { drawRows<0>(ctx, op); }
void __glDrawPixelsRows1(RenderingContext* ctx, PixelOpRecord* op) { drawRows<1>(ctx, op); }
void __glDrawPixelsRows2(RenderingContext* ctx, PixelOpRecord* op) { drawRows<2>(ctx, op); }
// A Count of -1 stands for a number of procs known only at run time.
void __glDrawPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op) { drawRows<-1>(ctx, op); }
void __glReadPixelsRows0(RenderingContext* ctx, PixelOpRecord* op) { readRows<0>(ctx, op); }
void __glReadPixelsRows1(RenderingContext* ctx, PixelOpRecord* op) { readRows<1>(ctx, op); }
void __glReadPixelsRows2(RenderingContext* ctx, PixelOpRecord* op) { readRows<2>(ctx, op); }
void __glReadPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op) { readRows<-1>(ctx, op); }
void __glCopyPixelsRows0(RenderingContext* ctx, PixelOpRecord* op) { copyRows<0>(ctx, op); }
void __glCopyPixelsRows1(RenderingContext* ctx, PixelOpRecord* op) { copyRows<1>(ctx, op); }
void __glCopyPixelsRows2(RenderingContext* ctx, PixelOpRecord* op) { copyRows<2>(ctx, op); }
void __glCopyPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op) { copyRows<-1>(ctx, op); }
void __glRunPixelRows1(RenderingContext* ctx, PixelOpRecord* op) { imageRows<1>(ctx, op); }
void __glRunPixelRows2(RenderingContext* ctx, PixelOpRecord* op) { imageRows<2>(ctx, op); }
void __glRunPixelRowsN(RenderingContext* ctx, PixelOpRecord* op) { imageRows<-1>(ctx, op); }

void __glDrawPixelsRows(RenderingContext* ctx, PixelOpRecord* op) {
  // When the pipeline is incomplete the driver returns before any row is touched.
  if (!build(ctx, op, {MemorySide, FrameBufferSide, DrawPath, 1, nullptr, nullptr})) return;
  pick(op->spanProcCount, __glDrawPixelsRows0, __glDrawPixelsRows1, __glDrawPixelsRows2, __glDrawPixelsRowsN)(ctx, op);
}

void __glReadPixelsRows(RenderingContext* ctx, PixelOpRecord* op) {
  if (!build(ctx, op, {FrameBufferSide, MemorySide, ReadPath, 1, nullptr, nullptr})) return;
  pick(op->spanProcCount, __glReadPixelsRows0, __glReadPixelsRows1, __glReadPixelsRows2, __glReadPixelsRowsN)(ctx, op);
}

void __glCopyPixelsRows(RenderingContext* ctx, PixelOpRecord* op) {
  if (!build(ctx, op, {FrameBufferSide, FrameBufferSide, CopyPath, 1, nullptr, nullptr})) return;
  pick(op->spanProcCount, __glCopyPixelsRows0, __glCopyPixelsRows1, __glCopyPixelsRows2, __glCopyPixelsRowsN)(ctx, op);
}
