// The per-operation span pipeline: the request a row driver hands the
// builder, the builder, and the row runners.
#pragma once
#include "pixel_op.h"

struct PipelineSpec {
  int32_t sourceKind;          // 1 frame buffer, 2 memory image
  int32_t destKind;            // 1 frame buffer, 2 memory image
  int32_t pathKind;            // 1 draw, 2 read, 3 copy, 4 frame buffer to image, 5 image to image
  uint8_t transferAllowed;
  FrameBufferSpanProc fetchProc;   // out
  FrameBufferSpanProc storeProc;   // out
};

enum PipelineSide : int32_t { FrameBufferSide = 1, MemorySide = 2 };
enum PipelinePath : int32_t { DrawPath = 1, ReadPath = 2, CopyPath = 3, FrameBufferToImagePath = 4, ImagePath = 5 };

void __glBuildPixelSpanPipeline(RenderingContext* ctx, PixelOpRecord* op, PipelineSpec* spec);
// True when every proc the pipeline named is in the driver: one that is not
// leaves the operation transferring nothing.
bool __glPipelineComplete(const PixelOpRecord* op, const PipelineSpec* spec);

void __glDrawPixelsRows(RenderingContext* ctx, PixelOpRecord* op);
void __glReadPixelsRows(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRows(RenderingContext* ctx, PixelOpRecord* op);

void __glDrawPixelsRows0(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsRows1(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsRows2(RenderingContext* ctx, PixelOpRecord* op);
void __glDrawPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op);
void __glReadPixelsRows0(RenderingContext* ctx, PixelOpRecord* op);
void __glReadPixelsRows1(RenderingContext* ctx, PixelOpRecord* op);
void __glReadPixelsRows2(RenderingContext* ctx, PixelOpRecord* op);
void __glReadPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRows0(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRows1(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRows2(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRowsN(RenderingContext* ctx, PixelOpRecord* op);
void __glCopyPixelsRowLoop(RenderingContext* ctx, PixelOpRecord* op, int32_t procCount);
void __glRunPixelRows1(RenderingContext* ctx, PixelOpRecord* op);
void __glRunPixelRows2(RenderingContext* ctx, PixelOpRecord* op);
void __glRunPixelRowsN(RenderingContext* ctx, PixelOpRecord* op);
