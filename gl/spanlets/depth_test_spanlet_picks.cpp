// The depth-test family and DepthTestSpanletPicks.
#include "comparisons.h"
#include "depth_test_spanlets.h"
#include "pick_arrays.h"
#include "spanlet_walk.h"

namespace {

using namespace spanlet;

struct DepthTestFamily {
  static constexpr ReducedKey reduce(int32_t, uint32_t index) { return reduceDepthKey(index); }
  template <int32_t Format, uint32_t Index>
  static constexpr SpanletProc member() {
    return &__glDepthTestSpanlet<Index>;
  }
};

}  // namespace

template <uint32_t Key>
void __glDepthTestSpanlet(uint32_t mask, SpanletRecord* record) {
  constexpr uint32_t kFunc = Key & DepthIndexFuncMask;
  constexpr bool kWide = (Key & DepthIndexWide) != 0;
  constexpr bool kWrite = (Key & DepthIndexWrite) != 0;
  constexpr bool kStencil = (Key & DepthIndexStencil) != 0;
  constexpr int kBytes = kWide ? 4 : 2;
  RenderingContext* ctx = record->spanContext;
  if constexpr (Key == DepthIndexStencil) {
    ctx->afterDepthStage(0, record);
  } else if constexpr (kFunc == GL_ALWAYS - GL_NEVER && !kWrite) {
    ctx->afterDepthStage(mask, record);
  } else {
    uint32_t z = record->spanZ.value;
    const uint32_t dz = record->spanZ.slope;
    uint8_t* depth = record->depthPtr.ptr;
    const intptr_t step = intptr_t(record->pixelStep) * kBytes;
    uint32_t failed = ~mask;
    if (const int run = leadingRun(mask)) {
      walkRun(run, [&](int i) {
        const uint32_t zi = z + uint32_t(i) * dz;
        const uint32_t key = kWide ? zi : zi >> 16;
        uint8_t* element = offsetBy(depth, i * step);
        if (!comparisonHolds(GL_NEVER + kFunc, key, loadPixel<kBytes>(element)))
          failed |= kFirstPosition >> i;
        else if constexpr (kWrite)
          storePixel<kBytes>(element, key);
      });
    } else {
      uint32_t position = kFirstPosition;
      walkChunk(
          mask,
          [&](bool covered) {
            if (!covered) return;
            const uint32_t key = kWide ? z : z >> 16;
            if (!comparisonHolds(GL_NEVER + kFunc, key, loadPixel<kBytes>(depth)))
              failed |= position;
            else if constexpr (kWrite)
              storePixel<kBytes>(depth, key);
          },
          [&] {
            depth = offsetBy(depth, step);
            z += dz;
            position >>= 1;
          });
    }
    const uint32_t passed = ~failed;
    if (kStencil || passed) ctx->afterDepthStage(passed, record);
  }
}

constexpr std::array<SpanletProc, kDepthTestIndexCount> DepthTestSpanletPicks =
    kPickArray<DepthTestFamily, 0, kDepthTestIndexCount>;
