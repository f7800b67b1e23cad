// Buffer objects over synthetic drawables: a zeroed context current on this
// thread, with a visual of the test's choosing and a drawable of plain memory
// whose buffers, clip rectangles and lock procedures the test controls. The
// lock calls are recorded in order.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "context_hooks.h"
#include "context_stand_in.h"
#include "gl/geometry/viewport.h"
#include "gl/raster/frame_buffers.h"
#include "wgl_process.h"

namespace raster_test {

// Channel sizes aren't stored: setVisual counts the set bits of each mask, so 0x07E0 gives 6 green
// bits and a mask of 0 gives a channel of no bits.
struct Layout {
  int colorBits;
  uint32_t masks[4];   // red, green, blue, alpha
};

// The frame-buffer layouts by pixel-format number.
inline const Layout kLayouts[] = {
    {8, {0xE0, 0x1C, 0x03, 0}},                                // 2: RGB 3:3:2
    {16, {0x7C00, 0x03E0, 0x001F, 0}},                         // 4: RGB 5:5:5
    {16, {0xF800, 0x07E0, 0x001F, 0}},                         // 5: RGB 5:6:5
    {16, {0x7C00, 0x03E0, 0x001F, 0x8000}},                    // 6: ARGB 1:5:5:5
    {24, {0xFF0000, 0xFF00, 0xFF, 0}},                         // 7: RGB 8:8:8
    {32, {0xFF0000, 0xFF00, 0xFF, 0}},                         // 10: XRGB 8:8:8:8
    {32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}},               // 13: ARGB 8:8:8:8
};
// Pixel-format numbers are not indices into kLayouts, hence the mapping. Format 13 has no case of
// its own: it and every unlisted number get the last entry, ARGB 8:8:8:8.
inline const Layout& layoutOf(int format) {
  switch (format) {
    case 2: return kLayouts[0];
    case 4: return kLayouts[1];
    case 5: return kLayouts[2];
    case 6: return kLayouts[3];
    case 7: return kLayouts[4];
    case 10: return kLayouts[5];
    default: return kLayouts[6];
  }
}

// The defaults give a double-buffered 5:6:5 visual with every ancillary buffer present. A buffer
// switched off here is never described, so its description stays zeroed.
struct VisualSpec {
  Layout layout = kLayouts[2];
  bool doubleBuffer = true;
  int depthBits = 16;
  int stencilBits = 8;
  bool accum = true;
  int indexBits = 0;   // a colour-index visual of these bits when not 0
};

// A colour-index visual of 8, 16, 24 or 32 index bits.
inline VisualSpec indexSpec(int bits, int depthBits = 0, int stencilBits = 0, bool doubleBuffer = true) {
  VisualSpec s;
  // Zero masks make setVisual count no red, green, blue or alpha bits; only the total size is
  // kept.
  s.layout = {bits, {0, 0, 0, 0}};
  s.indexBits = bits;
  s.depthBits = depthBits;
  s.stencilBits = stencilBits;
  s.accum = false;
  s.doubleBuffer = doubleBuffer;
  return s;
}

// Bytes per colour element: index buffers of 24 bits use 32-bit storage.
inline int colorStorageBytes(const VisualSpec& s) {
  // Rounds up to whole bytes, so a 24-bit RGB layout takes 3 bytes where a 24-bit index buffer
  // takes 4.
  if (!s.indexBits) return (s.layout.colorBits + 7) / 8;
  return s.indexBits <= 8 ? 1 : s.indexBits <= 16 ? 2 : 4;
}

// A visual of the layout with no ancillary buffers.
inline VisualSpec colorOnlySpec(int format) {
  VisualSpec s;
  s.layout = layoutOf(format);
  s.depthBits = 0;
  s.stencilBits = 0;
  s.accum = false;
  return s;
}

inline int bitCount(uint32_t m) { return __builtin_popcount(m); }

// One harness may exist at a time. The installed procedures are plain function pointers that
// capture nothing, so they find their harness through the static current_.
class RasterHarness {
 public:
  explicit RasterHarness(const VisualSpec& spec = {}, int width = 16, int height = 8) : width_(width), height_(height) {
    current_ = this;
    ctx = standIn_.ctx;
    // Must come before the buffers are described, as the choice of buffers and their sizes is read
    // back from the context's visualConfig.
    setVisual(spec);
    setConstants();
    ctx->spanColors = static_cast<float(*)[4]>(std::calloc(2048, sizeof(float[4])));
    ctx->spanDestColors = static_cast<float(*)[4]>(std::calloc(2048, sizeof(float[4])));
    // 64 words hold 2048 bits, as many as the two colour arrays have entries.
    ctx->spanMask = static_cast<uint32_t*>(std::calloc(64, sizeof(uint32_t)));
    DrawableBuffers& b = record_.buffers;
    b.owner = &record_;
    b.visualCopy = &ctx->visualConfig;
    b.lock = __wglCreateDrawableLock();
    b.allocMemory = [](size_t n) { return std::malloc(n); };
    b.allocZeroed = [](size_t n, size_t s) { return std::calloc(n, s); };
    b.reallocMemory = [](void* p, size_t n) { return std::realloc(p, n); };
    b.freeMemory = [](void* p) { std::free(p); };
    b.getGeometry = [](DrawableBuffers*) { return DrawableGeometry{0, 0, current_->width_, current_->height_}; };
    // The call is recorded after entering the lock, and in unlockProc before leaving it, so both
    // entries are written while the lock is held.
    b.lockProc = [](DrawableBuffers* d, RenderingContext*) {
      __wglEnterDrawableLock(d->lock);
      current_->calls.push_back("drawable lock");
    };
    b.unlockProc = [](DrawableBuffers* d) {
      current_->calls.push_back("drawable unlock");
      __wglLeaveDrawableLock(d->lock);
    };
    b.addSwapHint = [](DrawableBuffers*, int32_t x, int32_t y, int32_t w, int32_t h) {
      current_->hints.push_back({x, y, w, h});
      return current_->swapHintResult;
    };
    record_.width = width;
    record_.height = height;
    setClipRects({{0, 0, width, height}});
    const VisualConfig& v = ctx->visualConfig;
    describe(b.front, "front", v.colorBits, colorStorageBytes(spec));
    if (v.visualFlags.doubleBuffer) describe(b.back, "back", v.colorBits, colorStorageBytes(spec));
    // 64 bits are the four 16-bit channels set in setVisual; describe derives 8 bytes per element
    // from them.
    if (v.visualFlags.hasAccum) describe(b.accum, "accum", 64);
    // Depths above 16 bits take 4 bytes, so a 24-bit depth buffer has 32-bit elements.
    if (v.visualFlags.hasDepth) describe(b.depth, "depth", v.depthBits, v.depthBits > 16 ? 4 : 2);
    if (v.visualFlags.hasStencil) describe(b.stencil, "stencil", 8);
    __glInitContextBufferObjects(ctx);
    __glBindDrawable(ctx);
    ctx->drawableOriginX = ctx->drawableOriginY = 0;
    // The clip box is in biased coordinates: with the default width of 16 it runs from x 6144 up
    // to 6160.
    ctx->clipBox[0] = ctx->windowOffsetX;
    ctx->clipBox[1] = ctx->windowOffsetY;
    ctx->clipBox[2] = ctx->windowOffsetX + width;
    ctx->clipBox[3] = ctx->windowOffsetY + height;
    ctx->depthRangeNear = 0.0;
    ctx->depthRangeFar = 1.0;
    // Taken from the depth buffer object, so it has to follow the set-up of the buffer objects
    // above.
    ctx->depthScale = float(ctx->depthBuffer.maxValue);
    __glApplyDepthRange(ctx);
    ctx->beginState = 0;
    ctx->dirtyBits = 0;
    // Drops whatever locking the set-up did, so a test's record starts with its own calls.
    calls.clear();
  }
  // The drawable is unbound before its buffers go, and the lock is dropped after them. current_ is
  // cleared last because the lock and drawable procedures reach the harness through it.
  ~RasterHarness() {
    __glUnbindDrawable(ctx);
    __glFreeAncillaryBuffers(ctx);
    __glReleaseDrawableBuffers(&record_.buffers);
    __glFreeFrontBufferTable(ctx);
    std::free(record_.clipRects);
    std::free(ctx->spanColors);
    std::free(ctx->spanDestColors);
    std::free(ctx->spanMask);
    __wglDropDrawableLock(record_.buffers.lock);
    current_ = nullptr;
  }
  // A copy would free the span arrays and clip rectangles twice, and current_ and the record's
  // pointers would still refer to the first object.
  RasterHarness(const RasterHarness&) = delete;
  RasterHarness& operator=(const RasterHarness&) = delete;

  DrawableBuffers* drawable() { return &record_.buffers; }
  WglDrawableRecord* record() { return &record_; }

  // Window-relative rectangles left, top, right, bottom.
  void setClipRects(const std::vector<SwapHintRect>& rects) {
    std::free(record_.clipRects);
    // The spare element keeps the allocation size above zero, so an empty list still has an array
    // behind its count of 0. The array comes from calloc to match the std::free here and in the
    // destructor.
    record_.clipRects = static_cast<SwapHintRect*>(std::calloc(rects.size() + 1, sizeof(SwapHintRect)));
    for (size_t i = 0; i < rects.size(); ++i) record_.clipRects[i] = rects[i];
    record_.clipRectCount = int32_t(rects.size());
  }

  // Biased window coordinates of buffer element (x, y).
  int32_t wx(int32_t x) const { return x + ctx->windowBiasX; }
  // With the bias of 6144, row 3 becomes 6147.
  int32_t wy(int32_t y) const { return y + ctx->windowBiasY; }

  // Row 0 starts at bufferBase. There is no range check: x from the width to width + 2 addresses
  // the row's padding.
  uint8_t* element(BufferDescription& d, int32_t x, int32_t y) {
    return d.bufferBase + ptrdiff_t(y) * d.pitchBytes + ptrdiff_t(x) * d.bytesPerElement;
  }
  // For elements of at most 4 bytes, which excludes the 8-byte accumulation elements. Narrower
  // ones fill the low bytes and leave the rest 0.
  uint32_t pixel(BufferDescription& d, int32_t x, int32_t y) {
    uint32_t v = 0;
    std::memcpy(&v, element(d, x, y), size_t(d.bytesPerElement));
    return v;
  }
  // Writes only the element's own bytes: on a 16-bit buffer the upper half of v is dropped.
  void setPixel(BufferDescription& d, int32_t x, int32_t y, uint32_t v) {
    std::memcpy(element(d, x, y), &v, size_t(d.bytesPerElement));
  }
  // Every byte of the buffer's memory, padding included.
  std::vector<uint8_t>& memoryOf(const char* name) {
    for (auto& m : memory_)
      if (m.name == name) return m.bytes;
    // An unknown name, or that of a buffer the visual lacks, yields the front buffer's memory,
    // which is described first.
    return memory_.front().bytes;
  }

  void validateColor(ColorBuffer* b) { b->validateProc(ctx, b); }

  RenderingContext* ctx;
  // Entries read "drawable lock", "front lock" or "back unlock", in the order the procedures ran.
  std::vector<std::string> calls;
  struct Hint {
    int32_t x, y, w, h;
  };
  std::vector<Hint> hints;
  // Returned by every addSwapHint call; a test changes it to see the other outcome. The hint is
  // recorded either way.
  int swapHintResult = 1;
  // Descriptions whose lock fails.
  std::vector<std::string> failingLocks;

 private:
  struct Memory {
    std::string name;
    std::vector<uint8_t> bytes;
  };

  void setVisual(const VisualSpec& s) {
    VisualConfig& v = ctx->visualConfig;
    v.visualFlags.rgba = 1;
    v.visualFlags.doubleBuffer = s.doubleBuffer;
    v.visualFlags.hasDepth = s.depthBits > 0;
    v.visualFlags.hasStencil = s.stencilBits > 0;
    v.visualFlags.hasAccum = s.accum;
    v.colorBits = s.layout.colorBits;
    for (int c = 0; c < 4; ++c) v.channelMasks[c] = s.layout.masks[c];
    v.redBits = bitCount(s.layout.masks[0]);
    v.greenBits = bitCount(s.layout.masks[1]);
    v.blueBits = bitCount(s.layout.masks[2]);
    v.alphaBits = bitCount(s.layout.masks[3]);
    v.depthBits = s.depthBits;
    v.stencilBits = s.stencilBits;
    // Colour-index visuals undo the RGBA flag set above, and the write mask covers exactly the
    // index bits: 8 bits give 0xFF. 32 is handled apart because shifting a 32-bit value by 32 is
    // undefined.
    if (s.indexBits) {
      v.visualFlags.rgba = 0;
      v.visualFlags.colorIndex = 1;
      v.indexBits = s.indexBits;
      ctx->indexWriteMask = s.indexBits >= 32 ? 0xFFFFFFFFu : (1u << s.indexBits) - 1u;
    }
    if (s.accum) v.accumRedBits = v.accumGreenBits = v.accumBlueBits = v.accumAlphaBits = 16;
  }

  void setConstants() {
    ctx->constHalf = 0.5f;
    ctx->constOne = 1.0f;
    // Bias and offset are equal, and the float copies below must hold the same value as these
    // integers.
    ctx->windowBiasX = ctx->windowBiasY = ctx->windowOffsetX = ctx->windowOffsetY = 6144;
    ctx->windowBiasXf = ctx->windowBiasYf = ctx->windowOffsetXf = ctx->windowOffsetYf = 6144.0f;
    ctx->depthMax = 1.0f;
    ctx->depthFunc = GL_LESS;
    ctx->depthWriteMask = 1;
    ctx->depthClearValue = 1.0;
    ctx->drawBuffer = GL_BACK;
    ctx->logicOp = GL_COPY;
    ctx->stencilFunc = GL_ALWAYS;
    ctx->stencilValueMask = ctx->stencilWriteMask = 0xFF;
    ctx->stencilOpFail = ctx->stencilOpDepthFail = ctx->stencilOpDepthPass = GL_KEEP;
    ctx->renderMode = GL_RENDER;
    for (uint8_t& m : ctx->colorWriteMask) m = 1;
    // Zeroes its memory, unlike the drawable's allocMemory, which is a plain malloc.
    ctx->imports.allocMemory = [](RenderingContext*, size_t n) { return std::calloc(1, n); };
    ctx->imports.allocZeroed = [](RenderingContext*, size_t n, size_t s) { return std::calloc(n, s); };
    ctx->imports.freeMemory = [](RenderingContext*, void* p) { std::free(p); };
    ctx->imports.getDrawable = [](RenderingContext*) { return &current_->record_.buffers; };
  }

  // Rows three elements longer than the drawable, so every row has padding;
  // 3-byte rows are padded to words.
  void describe(BufferDescription& d, const char* name, int bits, int bytes = 0) {
    if (!bytes) bytes = (bits + 7) / 8;
    d.bitsPerElement = bits;
    d.bytesPerElement = bytes;
    // Rounds down for 3-byte elements, giving 1, so their offsets must be multiplied out and not
    // shifted.
    d.bytesPerElementLog2 = bytes >= 8 ? 3 : (bytes >= 4 ? 2 : (bytes >= 2 ? 1 : 0));
    d.pitchElements = width_ + 3;
    // For a width of 16 a row has 19 elements: 38 bytes at 2 bytes each, and 57 rounded up to 60
    // at 3 bytes each.
    d.pitchBytes = bytes == 3 ? (3 * d.pitchElements + 3) & ~3 : d.pitchElements * bytes;
    d.width = width_;
    d.height = height_;
    memory_.push_back({name, std::vector<uint8_t>(size_t(d.pitchBytes) * size_t(height_) + 8, 0)});
    // Stays valid when memory_ grows, since moving a vector keeps its heap block. Resizing bytes
    // itself would leave this pointer dangling.
    d.bufferBase = memory_.back().bytes.data();
    // Carries the name to the lock procedures. Only the pointer is kept, so the name must outlive
    // the harness, as the string literals do.
    d.surface = const_cast<char*>(name);
    d.lockProc = [](BufferDescription* b, DrawableBuffers*) {
      const std::string n = static_cast<const char*>(b->surface);
      current_->calls.push_back(n + " lock");
      // A refused lock has already been recorded, so a failing buffer shows a "lock" entry too.
      for (const std::string& f : current_->failingLocks)
        if (f == n) return 0;
      return 1;
    };
    d.unlockProc = [](BufferDescription* b, DrawableBuffers*) {
      current_->calls.push_back(std::string(static_cast<const char*>(b->surface)) + " unlock");
    };
  }

  ContextStandIn standIn_;
  WglDrawableRecord record_{};
  int32_t width_, height_;
  std::vector<Memory> memory_;
  static inline RasterHarness* current_ = nullptr;
};

}  // namespace raster_test
