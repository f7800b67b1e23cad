// A stand-in context for the pixel path's unit tests: the constants of an
// 8-bit RGBA visual, a clip box, and a synthetic RGBA frame buffer served by
// recording fetch and store procs in the pixelSpanProcs slots.
#pragma once
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include "context_stand_in.h"
#include "gl/pixels/pixel_generic.h"
#include "gl/pixels/pixel_pipeline.h"
#include "gl/pixels/pixel_state.h"

struct SyntheticFrame {
  int32_t width = 0, height = 0;
  std::vector<GLfloat> pixels;   // RGBA, row y at y * width
  GLfloat* at(int32_t x, int32_t y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// One harness may be alive at a time: construction overwrites the static pointer the callbacks
// use, and destruction sets it to null. Copying is deleted because the pointer would stay on the
// first object.
class PixelHarness {
 public:
  explicit PixelHarness(int32_t width = 64, int32_t height = 64) {
    RenderingContext* c = standIn_.ctx;
    current_ = this;
    c->imports.allocMemory = [](RenderingContext*, size_t bytes) { return std::malloc(bytes); };
    c->imports.allocZeroed = [](RenderingContext*, size_t n, size_t bytes) { return std::calloc(n, bytes); };
    c->imports.reallocMemory = [](RenderingContext*, void* block, size_t bytes) { return std::realloc(block, bytes); };
    c->imports.freeMemory = [](RenderingContext*, void* block) { std::free(block); };
    c->visualConfig.visualFlags.rgba = 1;
    c->visualConfig.visualFlags.doubleBuffer = 1;
    c->constOne = 1.0f;
    c->ubyteMax = 255.0f, c->ubyteMaxInverse = 1.0f / 255.0f;
    c->ushortMax = 65535.0f, c->ushortMaxInverse = 1.0f / 65535.0f;
    // Equals 0xFFFFF7 × 256 = 4294964992, a little below 2^32. The float nearest to 0xFFFFFFFF is
    // 2^32 itself, so a channel of 1.0 scaled by that would not fit in 32 bits.
    c->uintMax = std::bit_cast<float>(0x4F7FFFF7u);
    c->uintMaxInverse = 1.0f / c->uintMax;
    for (int i = 0; i < 256; ++i) c->byteToFloat[i] = float(i) * c->ubyteMaxInverse;
    c->windowBiasUlp = 1.0f / 2048.0f;
    c->halfMinusUlp = 0.5f - c->windowBiasUlp;
    c->depthScale = 65535.0f;
    c->yStep = 1;
    ColorBuffer& front = c->frontBuffer;
    for (int i = 0; i < 3; ++i) front.channelMax[i] = 255.0f, front.channelMaxInt[i] = 255;
    front.alphaMax = 255.0f;
    for (float& r : front.channelReciprocal) r = 1.0f / 255.0f;
    c->frontColorBuffer = &c->frontBuffer;
    c->pixelZoomX = c->pixelZoomY = 1.0f;
    for (float& s : c->pixelColorScale) s = 1.0f;
    c->pixelDepthScale = 1.0f;
    c->maxPixelMapTable = 65536;
    c->packState.alignment = c->unpackState.alignment = 4;
    c->rasterPosValid = 1;
    c->beginPixelAccess = recordBegin;
    c->endPixelAccess = recordEnd;
    resize(width, height);
    c->pixelSpanProcs[PixelFetchRgbaSlot] = fetchRgba;
    c->pixelSpanProcs[PixelFetchRgbaZoomedSlot] = fetchRgbaZoomed;
    c->pixelSpanProcs[PixelRenderRgbaSlot] = storeRgba;
    c->pixelSpanProcs[PixelRenderRgbaZoomedSlot] = storeRgbaZoomed;
  }
  ~PixelHarness() {
    __glReleasePixelState(standIn_.ctx);
    current_ = nullptr;
  }
  PixelHarness(const PixelHarness&) = delete;
  PixelHarness& operator=(const PixelHarness&) = delete;

  RenderingContext* operator->() { return standIn_.ctx; }
  RenderingContext* get() { return standIn_.ctx; }

  void resize(int32_t width, int32_t height) {
    RenderingContext* c = standIn_.ctx;
    c->drawableWidth = width, c->drawableHeight = height;
    c->clipBox[0] = c->clipBox[1] = 0;
    c->clipBox[2] = width, c->clipBox[3] = height;
    frame.width = width, frame.height = height;
    // -1 lies outside the 0 to 1 colour range, so a pixel no store has touched can be told apart.
    // The assign also invalidates pointers got earlier from at().
    frame.pixels.assign(size_t(width) * size_t(height) * 4, -1.0f);
  }
  void setRaster(GLfloat x, GLfloat y) {
    standIn_.ctx->rasterPos.winCoords[0] = x;
    standIn_.ctx->rasterPos.winCoords[1] = y;
  }

  SyntheticFrame frame;
  const SyntheticFrame* fetchFrom = nullptr;   // null: fetches read `frame` itself
  std::vector<uint32_t> accessMasks;
  int32_t storedRows = 0;
  int32_t widestStore = 0;
  // Counts pixels, not calls: the unzoomed fetch and both stores add one for each pixel outside
  // the frame, while the zoomed fetch only substitutes zeros.
  int32_t outsideAccesses = 0;

  static PixelHarness& current() { return *current_; }

 private:
  static int recordBegin(RenderingContext*, uint32_t mask) {
    current_->accessMasks.push_back(mask);
    return 1;
  }
  static void recordEnd(RenderingContext*, uint32_t) {}

  const GLfloat* source(int32_t x, int32_t y) {
    const SyntheticFrame& f = fetchFrom ? *fetchFrom : frame;
    if (x < 0 || y < 0 || x >= f.width || y >= f.height) return nullptr;
    return &f.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
  }
  static void fetchRgba(RenderingContext*, PixelOpRecord* op, void* span) {
    GLfloat* out = static_cast<GLfloat*>(span);
    const int32_t x = int32_t(op->readX), y = int32_t(op->readY);
    for (int32_t i = 0; i < op->width; ++i) {
      const GLfloat* p = current_->source(x + i, y);
      if (!p) ++current_->outsideAccesses;
      for (int c = 0; c < 4; ++c) out[i * 4 + c] = p ? p[c] : 0.0f;
    }
  }
  // Here zoomRuns[k] is the source distance from output pixel k to the next: runs of 4, 4, 4 over
  // a width of 12 take columns 0, 4 and 8. Output ends at destWidth or at the end of the source
  // row, whichever comes first.
  static void fetchRgbaZoomed(RenderingContext*, PixelOpRecord* op, void* span) {
    GLfloat* out = static_cast<GLfloat*>(span);
    const int32_t y = int32_t(op->readY);
    int64_t at = 0;
    for (int32_t k = 0; k < op->destWidth && at < op->width; ++k) {
      const GLfloat* p = current_->source(int32_t(op->readX) + int32_t(at), y);
      for (int c = 0; c < 4; ++c) out[k * 4 + c] = p ? p[c] : 0.0f;
      at += op->zoomRuns[k];
    }
  }
  void put(int32_t x, int32_t y, const GLfloat* color) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
      ++outsideAccesses;
      return;
    }
    std::memcpy(frame.at(x, y), color, 4 * sizeof(GLfloat));
  }
  // The store's common frame: every destination row up to the new row
  // boundary, at most destRowsLeft of them.
  template <class Row>
  static void storeRows(PixelOpRecord* op, Row row) {
    // The truncated sum is the first row not to draw. Starting at row 10 with raster y 10, zoom 2
    // gives 12 and stores rows 10 and 11; zoom 0.5 gives 10 and stores none, which is how rows
    // drop out. rasterXY itself is not advanced here.
    const int32_t y1 = int32_t(op->rasterXY[1] + op->pixelZoom[1]);
    for (int32_t y = op->destStartY; y != y1 && op->destRowsLeft > 0; y += op->yDirection) {
      --op->destRowsLeft;
      ++current_->storedRows;
      row(y);
    }
    // Set even when destRowsLeft ended the loop early, so the next source row starts at its own
    // boundary.
    op->destStartY = y1;
  }
  static void storeRgba(RenderingContext*, PixelOpRecord* op, void* span) {
    const GLfloat* in = static_cast<const GLfloat*>(span);
    current_->widestStore = std::max(current_->widestStore, op->destWidth);
    storeRows(op, [&](int32_t y) {
      for (int32_t k = 0, x = op->destStartX; k < op->destWidth; ++k, x += op->xDirection)
        current_->put(x, y, in + k * 4);
    });
  }
  static void storeRgbaZoomed(RenderingContext*, PixelOpRecord* op, void* span) {
    const GLfloat* in = static_cast<const GLfloat*>(span);
    storeRows(op, [&](int32_t y) {
      int32_t x = op->destStartX;
      for (int32_t i = 0; i < op->width; ++i) {
        // Here a run is the number of destination columns for source pixel i, with zero dropping
        // the pixel. Its sign only sets which way m counts, as x moves by xDirection.
        const int32_t n = op->zoomRuns[i];
        for (int32_t m = 0; m != n; m += n > 0 ? 1 : -1, x += op->xDirection) current_->put(x, y, in + i * 4);
      }
    });
  }

  ContextStandIn standIn_;
  static inline PixelHarness* current_ = nullptr;
};
