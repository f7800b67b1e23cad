// The depth-test family and DepthTestSpanletPicks.
#include <cstring>
#include <type_traits>
#include "comparisons.h"
#include "depth_lanes.h"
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

// A whole chunk: its 32 depth words are read as one block, compared and
// written back as one (a failing position gets its own word again), in loops
// the compiler can carry out several positions at a time. Answers the
// positions that failed.
template <uint32_t Func, int Bytes, bool Wide, bool Write>
inline uint32_t wholeChunk(uint32_t z, uint32_t dz, uint8_t* depth, bool leftToRight) {
  if constexpr (Bytes == 2 && !Wide) return wholeChunk16Lanes<Func, Write>(z, dz, depth, leftToRight);
  using Word = typename PixelWord<Bytes>::Type;
  Word stored[32], written[32];
  uint8_t* first = leftToRight ? depth : offsetBy(depth, -31 * Bytes);
  std::memcpy(stored, first, sizeof stored);
  // The keys in memory order, z stepping as a running sum: a right-to-left
  // chunk's are filled from the end.
  Word key[32];
  auto formKeys = [&](auto forward) {
    for (int i = 0; i < 32; ++i, z += dz) key[forward ? i : 31 - i] = static_cast<Word>(Wide ? z : z >> 16);
  };
  leftToRight ? formKeys(std::true_type{}) : formKeys(std::false_type{});
  uint32_t anyFailed = 0;
  for (int k = 0; k < 32; ++k) {
    const bool holds = comparisonHolds(GL_NEVER + Func, key[k], stored[k]);
    written[k] = holds ? key[k] : stored[k];
    anyFailed |= holds ? 0u : 1u;
  }
  if constexpr (Write) std::memcpy(first, written, sizeof written);
  uint32_t failed = 0;
  if (anyFailed)
    for (int i = 0; i < 32; ++i) {
      const int k = leftToRight ? i : 31 - i;
      if (!comparisonHolds(GL_NEVER + Func, key[k], stored[k])) failed |= kFirstPosition >> i;
    }
  return failed;
}

// One position: whether depth z passes against the stored word, which a
// passing position overwrites when depth writes are on.
template <uint32_t Func, int Bytes, bool Wide, bool Write>
inline bool testPosition(uint32_t z, uint8_t* depth) {
  using Word = typename PixelWord<Bytes>::Type;
  const Word key = static_cast<Word>(Wide ? z : z >> 16);
  Word stored;
  std::memcpy(&stored, depth, sizeof stored);
  if (!comparisonHoldsFor<Word>(GL_NEVER + Func, key, stored)) return false;
  if constexpr (Write) std::memcpy(depth, &key, sizeof key);
  return true;
}

// A chunk whose covered positions have gaps, position by position. Answers
// the positions that failed.
template <uint32_t Func, int Bytes, bool Wide, bool Write>
inline uint32_t maskedPositions(uint32_t mask, const SpanletRecord* record) {
  uint32_t z = record->spanZ.value;
  const uint32_t dz = record->spanZ.slope;
  uint8_t* depth = record->depthPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * Bytes;
  uint32_t failed = ~mask;
  uint32_t position = kFirstPosition;
  walkChunk(
      mask,
      [&](bool covered) {
        if (covered && !testPosition<Func, Bytes, Wide, Write>(z, depth)) failed |= position;
      },
      [&] {
        depth = offsetBy(depth, step);
        z += dz;
        position >>= 1;
      });
  return failed;
}

// A run of covered positions from position 0, shorter than a chunk, given
// as its mask. Answers the positions that passed: the run, each failing
// position taken out as it is met, so the positions not yet visited are
// still there and the next position is in the run while its bit is.
template <uint32_t Func, int Bytes, bool Wide, bool Write>
inline uint32_t shortRun(uint32_t mask, const SpanletRecord* record) {
  uint32_t z = record->spanZ.value;
  const uint32_t dz = record->spanZ.slope;
  uint8_t* depth = record->depthPtr.ptr;
  const intptr_t step = record->depthPtr.step;
  uint32_t passed = mask;
  uint32_t position = kFirstPosition;
  do {
    if (!testPosition<Func, Bytes, Wide, Write>(z, depth)) passed ^= position;
    position >>= 1;
    depth = offsetBy(depth, step);
    z += dz;
  } while (position & passed);
  return passed;
}

// The passing positions go on to the next stage; with the stencil test on it
// is called even when none passed.
template <bool Stencil>
inline void handOnPassed(uint32_t passed, SpanletRecord* record) {
  if (Stencil || passed) record->spanContext->afterDepthStage(passed, record);
}

template <bool Stencil>
inline void handOn(uint32_t failed, SpanletRecord* record) {
  handOnPassed<Stencil>(~failed, record);
}

// The whole-chunk and masked forms out of line, so that short runs do not
// pay for their registers and frames.
template <uint32_t Key, uint32_t Func, int Bytes, bool Wide, bool Write>
[[gnu::noinline]] void wholeChunkStage(SpanletRecord* record) {
  handOn<(Key & DepthIndexStencil) != 0>(wholeChunk<Func, Bytes, Wide, Write>(record->spanZ.value, record->spanZ.slope,
                                                                             record->depthPtr.ptr,
                                                                             record->pixelStep > 0),
                                         record);
}

template <uint32_t Key, uint32_t Func, int Bytes, bool Wide, bool Write>
[[gnu::noinline]] void maskedStage(uint32_t mask, SpanletRecord* record) {
  handOn<(Key & DepthIndexStencil) != 0>(maskedPositions<Func, Bytes, Wide, Write>(mask, record), record);
}

}  // namespace

template <uint32_t Key>
void __glDepthTestSpanlet(uint32_t mask, SpanletRecord* record) {
  constexpr uint32_t kFunc = Key & DepthIndexFuncMask;
  constexpr bool kWide = (Key & DepthIndexWide) != 0;
  constexpr bool kWrite = (Key & DepthIndexWrite) != 0;
  constexpr bool kStencil = (Key & DepthIndexStencil) != 0;
  constexpr int kBytes = kWide ? 4 : 2;
  if constexpr (Key == DepthIndexStencil) {
    record->spanContext->afterDepthStage(0, record);
  } else if constexpr (kFunc == GL_ALWAYS - GL_NEVER && !kWrite) {
    record->spanContext->afterDepthStage(mask, record);
  } else {
    if (mask == ~0u) return wholeChunkStage<Key, kFunc, kBytes, kWide, kWrite>(record);
    if (!isLeadingRun(mask)) return maskedStage<Key, kFunc, kBytes, kWide, kWrite>(mask, record);
    handOnPassed<kStencil>(shortRun<kFunc, kBytes, kWide, kWrite>(mask, record), record);
  }
}

constexpr std::array<SpanletProc, kDepthTestIndexCount> DepthTestSpanletPicks =
    kPickArray<DepthTestFamily, 0, kDepthTestIndexCount>;
