// The stages of the pixel pipeline builder and what they share: the
// decisions made once per operation and the list the procs go into.
#pragma once
#include "pixel_pipeline.h"

namespace pixel_pipeline {
enum TransferClass : int { ColorTransfer = 0, IndexTransfer, DepthTransfer, StencilTransfer, NoTransfer };

inline bool isColorFormat(GLenum f) {
  return (f >= GL_RED && f <= GL_LUMINANCE_ALPHA) || f == GL_ABGR_EXT || f == GL_BGR_EXT || f == GL_BGRA_EXT;
}

inline TransferClass transferClassOf(GLenum format) {
  switch (format) {
    case GL_COLOR_INDEX: return IndexTransfer;
    case GL_STENCIL_INDEX: return StencilTransfer;
    case GL_DEPTH_COMPONENT: return DepthTransfer;
    case InternalRedAlpha: return ColorTransfer;
    default: return isColorFormat(format) ? ColorTransfer : NoTransfer;
  }
}

inline bool sameComponents(GLenum a, GLenum b) {
  if (a == b) return true;
  auto pair = [&](GLenum x, GLenum y) { return (a == x && b == y) || (a == y && b == x); };
  return pair(GL_LUMINANCE_ALPHA, InternalRedAlpha) || pair(GL_LUMINANCE, GL_RED);
}

inline bool misaligned(const ClientImageLayout& side) {
  if (side.type == GL_BITMAP || side.elementSize <= 1 || !side.data) return false;
  return reinterpret_cast<uintptr_t>(side.data) % uintptr_t(side.elementSize) != 0;
}

inline bool isUnsignedInteger(GLenum type) {
  return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
}

// The decisions every stage reads.
struct Flags {
  bool atMostOne, atLeastOne, readInPlace, shrinkUnpack, swapSource, swapDest, applyTransfer, convertFormat;
  bool misalignedSource, misalignedDest, toFloat, fromFloat, clampSource, clampPack;
};

struct Appender {
  PixelOpRecord* op;
  void add(PixelSpanProc p) {
    if (op->spanProcCount < int32_t(sizeof op->spanProcs / sizeof op->spanProcs[0])) op->spanProcs[op->spanProcCount++] = p;
  }
};

inline FrameBufferSpanProc slot(const RenderingContext* ctx, PixelSpanSlot s) { return ctx->pixelSpanProcs[s]; }
inline bool depthIsAllOnes(uint32_t value) { return value != 0 && (value & (value + 1)) == 0; }
// The depth buffer's largest value after its shift.
inline uint32_t depthValueMaximum(const RenderingContext* ctx) {
  const DepthBuffer& d = ctx->depthBuffer;
  const uint32_t shift = d.clearState ? d.clearState->valueShift : 0;
  return shift < 32 ? d.maxValue >> shift : 0;
}

// B.1, B and D: the memory stages.
void addRowRepair(const ClientImageLayout& s, const Flags& f, Appender* out);
void addMemorySource(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, Appender* out);
void addMemoryDest(PixelOpRecord* op, const Flags& f, const PipelineSpec* spec, bool rawDepth, Appender* out);
// C and E: the frame-buffer stages; the source returns whether the depth
// values go to client memory raw.
bool addFrameBufferSource(RenderingContext* ctx, PixelOpRecord* op, const Flags& f, PipelineSpec* spec,
                          Appender* out);
struct DirectStore {
  FrameBufferSpanProc plain, zoomed;
  PixelSpanProc pick;     // unsigned bytes: the shrinking pick; 0 for the 16- and 32-bit stores
};
bool chooseDirectStore(RenderingContext* ctx, const PixelOpRecord* op, DirectStore* store);
FrameBufferSpanProc frameBufferStore(const RenderingContext* ctx, GLenum format, bool unzoomed);
}  // namespace pixel_pipeline
