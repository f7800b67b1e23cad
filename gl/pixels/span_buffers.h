// The span buffers and the zoom run table of one row runner: its own stack
// buffers for rows up to 2048 pixels, the context's scratch beyond.
#pragma once
#include <algorithm>
#include "pixel_op.h"
#include "pixel_state.h"

struct PixelSpanBuffers {
  alignas(16) uint8_t own[3][kPixelSpanBytes];
  int32_t ownRuns[kPixelSpanPixels + 1];
  void* span[3] = {};
  int32_t* runs = nullptr;

  // False (after GL_OUT_OF_MEMORY) when a wider row's scratch cannot be had.
  bool acquire(RenderingContext* ctx, PixelOpRecord* op) {
    const size_t pixels = size_t(std::max({op->width, op->destWidth, op->spanWidth, 1}));
    if (pixels <= size_t(kPixelSpanPixels)) {
      for (int i = 0; i < 3; ++i) span[i] = own[i];
      runs = ownRuns;
    } else {
      const size_t spanBytes = pixels * 4 * sizeof(GLfloat);
      uint8_t* scratch = static_cast<uint8_t*>(__glPixelScratch(ctx, 3 * spanBytes + (pixels + 1) * sizeof(int32_t)));
      if (!scratch) return false;
      for (int i = 0; i < 3; ++i) span[i] = scratch + size_t(i) * spanBytes;
      runs = reinterpret_cast<int32_t*>(scratch + 3 * spanBytes);
    }
    op->zoomRuns = runs;
    return true;
  }
};

// Runs procs [0, count) of the record on one row: the first reads `in`, each
// writes the buffer the previous one did not, the last writes `last` when it
// is given. Returns the last output (`in` with no procs).
template <int Count>
inline const void* __glRunSpanProcs(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* first,
                                    void* second, void* last) {
  const int32_t n = Count >= 0 ? Count : op->spanProcCount;
  const void* current = in;
  for (int32_t i = 0; i < n; ++i) {
    void* out = i + 1 == n && last ? last : (i % 2 == 0 ? first : second);
    op->spanProcs[i](ctx, op, current, out);
    current = out;
  }
  return current;
}
