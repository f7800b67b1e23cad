// A context with synthetic colour, depth and stencil buffers over plain
// memory, and a recording first spanlet that checks every chunk it is handed
// (addresses against the pixel they must address) and samples the planes at
// every covered pixel the way the stages step them. It can also stand in for
// a depth test and a colour-and-store stage, so that scenes give pixels.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "context_stand_in.h"
#include "gl/fills/ci_triangle_fill.h"
#include "gl/fills/rgba_triangle_fill.h"
#include "gl/spanlets/spanlet_tables.h"
#include "rendering_context.h"
#include "spanlet_record.h"
#include "vertex_record.h"

struct ColorLayout {
  int format;
  int bytes;
  uint32_t shift[3];   // red, green, blue
  uint32_t max[3];
};

// Format 1 is the 8-bit colour-index buffer: the index in the red word, taken
// unscaled (colorScale red 1).
inline ColorLayout colorLayoutOf(int format) {
  switch (format) {
    case 1: return {1, 1, {0, 0, 0}, {255, 0, 0}};
    case 2: return {2, 1, {5, 2, 0}, {7, 7, 3}};
    case 4: return {4, 2, {10, 5, 0}, {31, 31, 31}};
    case 5: return {5, 2, {11, 5, 0}, {31, 63, 31}};
    default: return {10, 4, {16, 8, 0}, {255, 255, 255}};
  }
}

// What one call of the first spanlet saw.
struct SpanletCall {
  uint32_t mask;
  int32_t spanX, spanY, pixelStep;
  uint8_t* dest;
  uint8_t* depth;
  uint8_t* stencil;
  const uint32_t* ditherPtr;
  SpanletRecord record;   // as the chunk received it
};

// The planes at one covered pixel, stepped from the chunk's values as a stage
// steps them.
struct PixelSample {
  int hits = 0;
  uint32_t color[4] = {};   // 16.16 words
  uint32_t z = 0;
  uint32_t dither = 0;
  uint32_t s = 0, t = 0;
  float sq = 0, tq = 0, q = 0;
  float sqAt16 = 0, qAt16 = 0;   // value + halfChunkSlope of the chunk
};

enum class DepthStandIn { None, Less, LessEqual, Equal };

class FillHarness;
inline FillHarness* currentHarness = nullptr;

class FillHarness {
 public:
  explicit FillHarness(int format = 10, int width = 64, int height = 64, int depthBits = 16, bool bottomUp = false)
      : layout(colorLayoutOf(format)), width(width), height(height), depthBits(depthBits) {
    ctx = standIn.ctx;
    setUpBuffer(&colorDesc, &colorMemory, layout.bytes, layout.bytes * 8, bottomUp);
    setUpBuffer(&depthDesc, &depthMemory, depthBits / 8, depthBits, bottomUp);
    setUpBuffer(&stencilDesc, &stencilMemory, 1, 8, bottomUp);
    ColorBuffer* color = &ctx->frontBuffer;
    color->header.context = ctx;
    color->header.description = &colorDesc;
    for (int i = 0; i < 3; ++i) {
      color->channelMaxInt[i] = layout.max[i];
      color->channelShift[i] = layout.shift[i];
    }
    color->alphaMax = 255.0f;
    color->pixelFormat = layout.format;
    ctx->frontColorBuffer = ctx->drawColorBuffer = color;
    ctx->depthBuffer.header.description = &depthDesc;
    ctx->stencilBuffer.header.description = &stencilDesc;
    for (float& m : ctx->colorMax) m = 255.0f;
    ctx->colorScale[ConstRed] = static_cast<float>(layout.max[0]) / 255.0f;
    ctx->colorScale[ConstGreen] = static_cast<float>(layout.max[1]) / 255.0f;
    ctx->colorScale[ConstBlue] = static_cast<float>(layout.max[2]) / 255.0f;
    ctx->colorScale[ConstAlpha] = 1.0f;
    ctx->depthMax = ctx->depthMaxInverse = 1.0f;
    ctx->depthScale = depthBits == 16 ? 4294901760.0f : 4294967296.0f;
    ctx->firstSpanlet = &recordChunk;
    ctx->beginBufferAccess = &beginAccess;
    ctx->endBufferAccess = &endAccess;
    pixels.resize(static_cast<size_t>(width) * height);
    currentHarness = this;
  }
  ~FillHarness() { currentHarness = nullptr; }
  FillHarness(const FillHarness&) = delete;
  FillHarness& operator=(const FillHarness&) = delete;

  bool colorIndex() const { return layout.format == 1; }

  // Draws with the member for `key` (of the colour-index fills on format 1);
  // the provoking vertex is c unless given.
  void draw(uint32_t key, VertexRecord* a, VertexRecord* b, VertexRecord* c, VertexRecord* provoking = nullptr) {
    TriangleFillProc fill = colorIndex() ? CiTriangleFillPicks[key] : RgbaTriangleFillPicks[key];
    ASSERT_NE(fill, nullptr) << std::hex << key;
    currentKey = key;
    ctx->provokingVertex = provoking ? provoking : c;
    fill(ctx, a, b, c);
  }

  void clearRecord() {
    calls.clear();
    for (PixelSample& p : pixels) p = PixelSample{};
    outsideHits = addressErrors = vertexEdits = 0;
  }

  PixelSample& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  int covered() const {
    int n = 0;
    for (const PixelSample& p : pixels) n += p.hits > 0;
    return n;
  }
  int maxHits() const {
    int n = 0;
    for (const PixelSample& p : pixels) n = p.hits > n ? p.hits : n;
    return n;
  }
  // The integer part of a channel at a pixel, as a stage takes it.
  int channel(int x, int y, int i) { return static_cast<int32_t>(at(x, y).color[i]) >> 16; }

  uint8_t* colorAddress(int x, int y) { return colorDesc.bufferBase + y * colorDesc.pitchBytes + x * layout.bytes; }
  uint8_t* depthAddress(int x, int y) { return depthDesc.bufferBase + y * depthDesc.pitchBytes + x * (depthBits / 8); }
  uint8_t* stencilAddress(int x, int y) { return stencilDesc.bufferBase + y * stencilDesc.pitchBytes + x; }
  uint32_t storedColor(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, colorAddress(x, y), layout.bytes);
    return v;
  }
  uint32_t storedDepth(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, depthAddress(x, y), depthBits / 8);
    return v;
  }
  void fillDepth(uint32_t value) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) std::memcpy(depthAddress(x, y), &value, depthBits / 8);
  }

  // Vertices whose every word must stay as it was while the fill runs.
  void watch(std::initializer_list<VertexRecord*> vertices) {
    watched.clear();
    for (VertexRecord* v : vertices) watched.push_back({v, *v});
  }
  bool watchedUnchanged() const {
    for (const auto& [v, copy] : watched)
      if (std::memcmp(v, &copy, sizeof copy) != 0) return false;
    return true;
  }

  ContextStandIn standIn;
  RenderingContext* ctx;
  ColorLayout layout;
  int width, height, depthBits;
  std::vector<uint8_t> colorMemory, depthMemory, stencilMemory;
  BufferDescription colorDesc{}, depthDesc{}, stencilDesc{};

  uint32_t currentKey = 0;
  std::vector<SpanletCall> calls;
  std::vector<PixelSample> pixels;
  int outsideHits = 0;     // covered positions outside the buffer
  int addressErrors = 0;   // positions whose address is not their pixel's
  int vertexEdits = 0;     // chunks that saw a watched vertex changed
  std::vector<std::pair<VertexRecord*, VertexRecord>> watched;

  int beginCalls = 0, endCalls = 0;
  bool failAccess = false;

  // Stand-ins for the rest of the chain.
  DepthStandIn depthTest = DepthStandIn::None;
  bool storeColors = false;

 private:
  void setUpBuffer(BufferDescription* d, std::vector<uint8_t>* memory, int bytes, int bits, bool bottomUp) {
    int row = width * bytes;
    memory->assign(static_cast<size_t>(row) * height, 0);
    d->bitsPerElement = bits;
    d->bytesPerElement = bytes;
    d->bytesPerElementLog2 = bytes == 4 ? 2 : bytes == 2 ? 1 : 0;
    d->pitchElements = bottomUp ? -width : width;
    d->pitchBytes = bottomUp ? -row : row;
    d->bufferBase = memory->data() + (bottomUp ? static_cast<size_t>(row) * (height - 1) : 0);
  }

  static int beginAccess(RenderingContext*) {
    ++currentHarness->beginCalls;
    return currentHarness->failAccess ? 0 : 1;
  }
  static void endAccess(RenderingContext*) { ++currentHarness->endCalls; }

  static void recordChunk(uint32_t mask, SpanletRecord* r) { currentHarness->record(mask, r); }

  void record(uint32_t mask, SpanletRecord* r) {
    EXPECT_NE(mask, 0u);
    EXPECT_EQ(r->spanContext, ctx);
    if (!watchedUnchanged()) ++vertexEdits;
    calls.push_back({mask, r->spanX, r->spanY, r->pixelStep, r->destPtr.ptr, r->depthPtr.ptr, r->stencilPtr.ptr,
                     (currentKey & FillKeyDither) ? r->ditherPtr : nullptr, *r});
    bool smooth = currentKey & FillKeySmooth;
    bool perspective = (currentKey & 0x0c) == 0x0c;
    bool affine = (currentKey & 0x0c) == 0x04;
    int depthBytes = depthBits / 8;
    for (int i = 0; mask; ++i, mask <<= 1) {
      if (!(mask & 0x80000000u)) continue;
      int x = r->pixelStep > 0 ? r->spanX + i : -r->spanX - i;
      int y = r->spanY;
      if (x < 0 || y < 0 || x >= width || y >= height) {
        ++outsideHits;
        continue;
      }
      uint32_t step = static_cast<uint32_t>(i);
      intptr_t along = static_cast<intptr_t>(i) * r->pixelStep;
      if (r->destPtr.ptr + along * layout.bytes != colorAddress(x, y)) ++addressErrors;
      if ((currentKey & FillKeyDepth) && r->depthPtr.ptr + along * depthBytes != depthAddress(x, y)) ++addressErrors;
      if ((currentKey & FillKeyStencil) && r->stencilPtr.ptr + along != stencilAddress(x, y)) ++addressErrors;
      PixelSample& p = at(x, y);
      ++p.hits;
      for (int c = 0; c < 4; ++c)
        p.color[c] = r->colorIter[c].value + (smooth ? step * r->colorIter[c].slope : 0u);
      if (currentKey & FillKeyDepth) p.z = r->spanZ.value + step * r->spanZ.slope;
      if (currentKey & FillKeyDither) p.dither = r->ditherPtr[i];
      if (affine) {
        p.s = r->texS.value + step * r->texS.slope;
        p.t = r->texT.value + step * r->texT.slope;
      }
      if (perspective) {
        p.sq = r->texSQ.value + static_cast<float>(i) * r->texSQ.slope;
        p.tq = r->texTQ.value + static_cast<float>(i) * r->texTQ.slope;
        p.q = r->texQ.value + static_cast<float>(i) * r->texQ.slope;
        p.sqAt16 = r->texSQ.value + r->texSQ.halfChunkSlope;
        p.qAt16 = r->texQ.value + r->texQ.halfChunkSlope;
      }
      if (!depthPasses(p.z, x, y)) continue;
      if (storeColors) store(p, x, y, r);
    }
  }

  bool depthPasses(uint32_t z, int x, int y) {
    if (depthTest == DepthStandIn::None) return true;
    uint32_t value = depthBits == 16 ? z >> 16 : z;
    uint32_t stored = storedDepth(x, y);
    bool pass = depthTest == DepthStandIn::Less        ? value < stored
                : depthTest == DepthStandIn::LessEqual ? value <= stored
                                                       : value == stored;
    if (pass) std::memcpy(depthAddress(x, y), &value, depthBits / 8);
    return pass;
  }

  // Colour and store: the flat, undithered pixel as packed; otherwise each
  // channel's integer part after the dither threshold, held to its range.
  // Indices wrap at 8 bits.
  void store(const PixelSample& p, int x, int y, const SpanletRecord* r) {
    uint32_t pixel = 0;
    if (colorIndex()) {
      const bool flat = !(currentKey & (FillKeySmooth | FillKeyDither));
      pixel = (flat ? r->flatPixel : static_cast<uint32_t>(static_cast<int32_t>(p.color[0] + p.dither) >> 16)) & 0xFF;
    } else if (!(currentKey & (FillKeySmooth | FillKeyDither))) {
      pixel = r->flatPixel;
    } else {
      for (int c = 0; c < 3; ++c) {
        int32_t v = static_cast<int32_t>(p.color[c] + p.dither) >> 16;
        uint32_t channel = v < 0 ? 0u : static_cast<uint32_t>(v);
        if (channel > layout.max[c]) channel = layout.max[c];
        pixel |= channel << layout.shift[c];
      }
    }
    std::memcpy(colorAddress(x, y), &pixel, layout.bytes);
  }
};

// A vertex whose colour pointer, when it points at its own colour, still
// does after a copy.
struct TestVertex : VertexRecord {
  TestVertex() : VertexRecord{} { colorPtr = frontColor; }
  TestVertex(const TestVertex& other) : VertexRecord(other) { keepOwnColor(other); }
  TestVertex& operator=(const TestVertex& other) {
    VertexRecord::operator=(other);
    keepOwnColor(other);
    return *this;
  }

 private:
  void keepOwnColor(const TestVertex& other) {
    if (other.colorPtr == other.frontColor) colorPtr = frontColor;
  }
};

// A vertex at buffer position (x, y), window depth z, colour in GL units.
inline TestVertex fillVertex(float x, float y, float z = 0.0f, float r = 0.0f, float g = 0.0f, float b = 0.0f,
                             float a = 1.0f) {
  TestVertex v;
  v.winCoords[0] = x + 6144.0f;
  v.winCoords[1] = y + 6144.0f;
  v.winCoords[2] = z;
  v.invW = 1.0f;
  v.frontColor[0] = r * 255.0f;
  v.frontColor[1] = g * 255.0f;
  v.frontColor[2] = b * 255.0f;
  v.frontColor[3] = a * 255.0f;
  v.texCoords[0][3] = 1.0f;
  return v;
}

// Every key that has a member.
inline std::vector<uint32_t> allFillKeys() {
  std::vector<uint32_t> keys;
  for (uint32_t k = 0; k < kTriangleFillKeyCount; ++k)
    if (isTriangleFillKey(k)) keys.push_back(k);
  return keys;
}
