// Spanlet stages over synthetic buffers: a zeroed context current on this
// thread with a colour buffer of the test's pixel format, a second colour
// buffer, a depth buffer of 16 or 32 bits and a stencil buffer, all plain
// memory; a SpanletRecord aimed at one chunk; and successor slots that record
// which slot was called with which mask.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "context_stand_in.h"
#include "gl/spanlets/spanlet_picks.h"
#include "gl/spanlets/spanlet_tables.h"
#include "rendering_context.h"

namespace spanlet_test {

// Lets a test call one stage procedure directly and then inspect the pixels it wrote and the
// successors it called. Constructing a SpanletHarness ties a context to four small buffers and
// fills the successor slots with recorders; aim points the record at a chunk, run calls the stage
// with a mask, and takeCalls hands over the calls in the order they were made. The recorders are
// plain functions that find their list through the global currentCalls, so one harness at a time
// can record.
enum Slot {
  SlotScissor,
  SlotStipple,
  SlotColor,
  SlotAlpha,
  SlotStencil,
  SlotStencilFail,
  SlotDepth,
  SlotDepthFail,
  SlotDepthPass,
  SlotStencilUpdate,
  SlotFog,
  SlotBothStore,
  SlotTexel,
  SlotCount
};

struct Call {
  Slot slot;
  uint32_t mask;
  bool operator==(const Call&) const = default;
};

// Set by the latest harness constructed and cleared by the destructor of any harness, so two must
// not overlap: a recorder called while this is null would dereference it.
inline std::vector<Call>* currentCalls = nullptr;

// A stage slot is a plain function pointer with no room for user data, so the slot's identity is
// compiled into a separate instance for each value of S.
template <Slot S>
void recordCall(uint32_t mask, SpanletRecord*) {
  currentCalls->push_back({S, mask});
}

inline int pixelBytes(int format) { return pixelBytesOf(format); }

struct Buffer {
  std::vector<uint8_t> memory;
  BufferDescription desc{};
  void allocate(int width, int height, int bytes) {
    memory.assign(size_t(width) * height * bytes, 0);
    desc.width = width;
    desc.height = height;
    desc.bitsPerElement = bytes * 8;
    desc.bytesPerElement = bytes;
    desc.bytesPerElementLog2 = bytes == 4 ? 2 : bytes == 2 ? 1 : 0;
    desc.pitchElements = width;
    desc.pitchBytes = width * bytes;
    desc.bufferBase = memory.data();
  }
  // Formed in wrapping arithmetic: chunks may start outside the buffer.
  uint8_t* at(int x, int y) {
    // The offset is signed so that a negative x or y steps back from the base: with 64 columns of
    // 2 bytes, at(-1, 1) is 128 - 2 = 126 bytes in.
    const intptr_t offset = intptr_t(y) * desc.pitchBytes + intptr_t(x) * desc.bytesPerElement;
    return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(desc.bufferBase) + static_cast<uintptr_t>(offset));
  }
  // Unlike at, get and set touch memory, so x and y must lie inside the buffer. The bytes land in
  // the low end of v on a little-endian host, and the rest stays 0.
  uint32_t get(int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, at(x, y), desc.bytesPerElement);
    return v;
  }
  void set(int x, int y, uint32_t v) { std::memcpy(at(x, y), &v, desc.bytesPerElement); }
  void fill(uint32_t v) {
    for (int y = 0; y < desc.height; ++y)
      for (int x = 0; x < desc.width; ++x) set(x, y, v);
  }
};

class SpanletHarness {
 public:
  static constexpr int kWidth = 64, kHeight = 8;

  explicit SpanletHarness(int format = PixelFormatRgb565, int depthBits = 16) : format(format) {
    ctx = standIn.ctx;
    const int bytes = pixelBytes(format);
    back.allocate(kWidth, kHeight, bytes);
    front.allocate(kWidth, kHeight, bytes);
    depth.allocate(kWidth, kHeight, depthBits / 8);
    stencil.allocate(kWidth, kHeight, 1);
    for (ColorBuffer* b : {&ctx->backBuffer, &ctx->frontBuffer}) {
      b->header.context = ctx;
      b->pixelFormat = format;
      // Shifting a 32-bit value by 32 is undefined, so the 4-byte mask is written out; 2 bytes
      // give (1 << 16) - 1 = 0xFFFF.
      b->pixelWriteMask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
      b->pixelKeepMask = 0;
    }
    ctx->backBuffer.header.description = &back.desc;
    ctx->frontBuffer.header.description = &front.desc;
    ctx->backColorBuffer = &ctx->backBuffer;
    ctx->frontColorBuffer = &ctx->frontBuffer;
    ctx->drawColorBuffer = &ctx->backBuffer;
    ctx->depthBuffer.header.description = &depth.desc;
    ctx->stencilBuffer.header.description = &stencil.desc;
    // The clip box below uses the same biased units, so 6144 to 6208 across and 6144 to 6152 down
    // cover exactly the 64 x 8 buffer.
    ctx->windowBiasX = ctx->windowBiasY = 6144;
    ctx->clipBox[0] = ctx->clipBox[1] = 6144;
    ctx->clipBox[2] = 6144 + kWidth;
    ctx->clipBox[3] = 6144 + kHeight;
    ctx->drawableHeight = kHeight;
    ctx->rasterModeFlags = RasterRgba;
    ctx->blendSrc = GL_ONE;
    ctx->blendDst = GL_ZERO;
    ctx->logicOp = GL_COPY;
    ctx->stencilFunc = GL_ALWAYS;
    ctx->stencilValueMask = ctx->stencilWriteMask = 0xFF;

    ctx->afterScissorStage = recordCall<SlotScissor>;
    ctx->afterStippleStage = recordCall<SlotStipple>;
    ctx->afterColorStage = recordCall<SlotColor>;
    ctx->afterAlphaStage = recordCall<SlotAlpha>;
    ctx->afterStencilStage = recordCall<SlotStencil>;
    ctx->stencilFailOp = recordCall<SlotStencilFail>;
    ctx->afterDepthStage = recordCall<SlotDepth>;
    ctx->depthFailOp = recordCall<SlotDepthFail>;
    ctx->depthPassOp = recordCall<SlotDepthPass>;
    ctx->afterStencilUpdate = recordCall<SlotStencilUpdate>;
    ctx->afterFogStage = recordCall<SlotFog>;
    ctx->bothBuffersStore = recordCall<SlotBothStore>;
    ctx->texelFetchProc = recordCall<SlotTexel>;
    currentCalls = &calls;
    // Comes last because aim takes addresses and steps from the buffers allocated above. Tests
    // that want another chunk call aim again.
    aim(0, 0, +1);
  }
  ~SpanletHarness() { currentCalls = nullptr; }
  SpanletHarness(const SpanletHarness&) = delete;
  SpanletHarness& operator=(const SpanletHarness&) = delete;

  // Aims the record at the chunk whose position 0 is column x of row y,
  // walked in direction step; the dither position is the fill's.
  void aim(int x, int y, int step) {
    rec.pixelStep = step;
    // A leftward walk stores the negated column, which column() undoes: x = 10 with step -1 gives
    // spanX -10, and column(3) is 10 - 3 = 7.
    rec.spanX = step > 0 ? x : -x;
    rec.spanY = y;
    const int bytes = pixelBytes(format);
    rec.destPtr.ptr = back.at(x, y);
    rec.destPtr.step = step * bytes;
    rec.dest2Ptr.ptr = front.at(x, y);
    rec.dest2Ptr.step = step * bytes;
    rec.depthPtr.ptr = depth.at(x, y);
    rec.depthPtr.step = step * depth.desc.bytesPerElement;
    rec.stencilPtr.ptr = stencil.at(x, y);
    rec.stencilPtr.step = step;
    // The table and the sign of spanX both follow the direction and go into ditherEntry together,
    // so they must change together.
    rec.ditherTable = step > 0 ? DitherMatrix4x4.data() : DitherMatrix4x4Swapped.data();
    rec.ditherPtr = ditherEntry(rec.ditherTable, rec.spanX, y);
    rec.spanContext = ctx;
  }

  // Column of position i of the aimed chunk.
  int column(int i) const { return rec.pixelStep > 0 ? rec.spanX + i : -rec.spanX - i; }

  // Colour channel c (red, green, blue, alpha) as 16.16 value and slope.
  void setColor(int c, double value, double slope = 0.0) {
    // Going through int64_t keeps negative values defined: -1.0 becomes 0xFFFF0000, while
    // converting a negative double straight to uint32_t is undefined.
    rec.colorIter[c].value = static_cast<uint32_t>(static_cast<int64_t>(value * 65536.0));
    rec.colorIter[c].slope = static_cast<uint32_t>(static_cast<int64_t>(slope * 65536.0));
  }
  void setColorBytes(int position, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* e = rec.colorBuf[position];
    e[0] = r, e[1] = g, e[2] = b, e[3] = a;
  }
  void setAllColorBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (int i = 0; i < 32; ++i) setColorBytes(i, r, g, b, a);
  }

  // On a null stage the assertion leaves run alone; the calling test records the failure and
  // carries on.
  void run(SpanletProc stage, uint32_t mask) {
    ASSERT_NE(stage, nullptr);
    stage(mask, &rec);
  }

  // Swapping empties the list, so a second call returns just what was recorded since the first.
  std::vector<Call> takeCalls() {
    std::vector<Call> out;
    out.swap(calls);
    return out;
  }

  ContextStandIn standIn;
  RenderingContext* ctx;
  int format;
  Buffer back, front, depth, stencil;
  SpanletRecord rec{};
  std::vector<Call> calls;
};

// Position 0 is the top bit: bit(0) | bit(2) is 0xA0000000. The position must be 0 to 31.
inline uint32_t bit(int position) { return 0x80000000u >> position; }

}  // namespace spanlet_test
