// The fast store family and StoreSpanletPicks.
#include "blend_lanes.h"
#include "ci_spanlet_members.h"
#include "pick_arrays.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"
#include "store_spanlets.h"
#include "unrolled.h"

namespace {

using namespace spanlet;

// A fast blend pair on one channel: x the fragment byte, dst the destination
// byte, byAlpha and byOneMinusAlpha the product rows of the fragment's alpha
// a and of 255 - a (P is symmetric, so row a holds P(x, a) at x).
template <uint32_t Pair>
inline uint32_t blendChannel(uint32_t x, uint32_t dst, const uint8_t* byAlpha, const uint8_t* byOneMinusAlpha) {
  if constexpr (Pair == BlendSrcSrcAlpha + BlendDstZero) {
    return byAlpha[x];
  } else if constexpr (Pair == BlendSrcSrcAlpha + BlendDstOne) {
    uint32_t v = byAlpha[x] + dst;
    // The sum can pass a byte: a product of 200 on a destination of 100 gives 300, stored as 255.
    return v > 255 ? 255 : v;
  } else if constexpr (Pair == BlendSrcSrcAlpha + BlendDstOneMinusSrcAlpha) {
    // The two weights complement each other: at alpha 128, two channels of 255 give 128 + 127 =
    // 255.
    return byAlpha[x] + byOneMinusAlpha[dst];
  } else if constexpr (Pair == BlendSrcOneMinusSrcAlpha + BlendDstSrcAlpha) {
    return byOneMinusAlpha[x] + byAlpha[dst];
  } else {
    // (GL_SRC_ALPHA_SATURATE, GL_ONE): the destination alpha is 1 on this
    // path, so the saturate factor is 0.
    static_assert(Pair == BlendSrcSaturate + BlendDstOne);
    return dst;
  }
}

// CLEAR, NOOP, INVERT and SET on whole pixels of Bytes bytes.
template <int Bytes, uint32_t Op>
void storeWholePixels(uint32_t mask, SpanletRecord* record) {
  if constexpr (Op == LogicNoop) {
    (void)mask, (void)record;
  } else {
    uint8_t* dest = record->destPtr.ptr;
    const intptr_t step = intptr_t(record->pixelStep) * Bytes;
    walkChunk(
        mask,
        [&](bool covered) {
          // The address moves on in the advance step, so an uncovered pixel is neither read nor
          // written. For covered ones storePixel keeps just the low bytes: inverting the two-byte
          // pixel 0x1234 stores 0xEDCB.
          if (!covered) return;
          if constexpr (Op == LogicInvert)
            storePixel<Bytes>(dest, ~loadPixel<Bytes>(dest));
          else
            storePixel<Bytes>(dest, Op == LogicSet ? ~0u : 0u);
        },
        [&] { dest = offsetBy(dest, step); });
  }
}

// Flattened: the per-pixel work is inlined into both walks whatever its size.
template <int32_t Format, uint32_t Index>
[[gnu::flatten]] void storeColors(uint32_t mask, SpanletRecord* record) {
  using L = Rgb<Format>;
  constexpr bool kDither = (Index & StoreIndexDither) != 0;
  // Both bits must be set, since the alpha bit alone stands for an alpha test without blending.
  constexpr bool kBlend = (Index & StoreIndexBlend) == StoreIndexBlend;
  constexpr uint32_t kOp = Index & StoreIndexOpMask;
  // The destination is loaded only where the result depends on it: a plain copy, or a blend with a
  // destination factor of zero, saves the read.
  constexpr bool kReadsDest = kBlend ? kOp != BlendSrcSrcAlpha + BlendDstZero : kOp != LogicCopy;
  constexpr bool kBlendsByEights = kBlend && kRunsByEights<Format>;

  // Stores one pixel: it loads the destination if needed, blends or copies the three colour bytes,
  // packs them with or without dithering, and writes. Both walks below go through it, so a pixel
  // gets the same result whichever walk reaches it.
  auto storeOne = [](uint8_t* dest, const uint8_t* color, uint32_t d) {
    uint32_t pixel = kReadsDest ? loadPixel<L::kBytes>(dest) : 0;
    uint32_t byte[3];
    if constexpr (kBlend) {
      uint32_t dst[3] = {};
      if constexpr (kReadsDest) L::expand(pixel, dst);
      // Both rows are chosen once per pixel by the fragment alpha; each channel then costs one
      // load per product.
      const uint8_t* byAlpha = productRow(color[3]);
      const uint8_t* byOneMinusAlpha = productRow(255 - color[3]);
      forEachChannel<3>([&](auto c) {
        byte[c] = blendChannel<kOp>(color[c], dst[c], byAlpha, byOneMinusAlpha);
      });
    } else {
      forEachChannel<3>([&](auto c) { byte[c] = color[c]; });
    }
    uint32_t source = kDither ? L::packDithered(byte, d) : L::pack(byte);
    // A blending index holds a pair code in its low four bits, not a logic operation, so
    // applyLogicOp must not see it. Without blending, the operation works on the packed and
    // already dithered pixel.
    storePixel<L::kBytes>(dest, kBlend ? source : applyLogicOp(kOp, source, pixel));
  };
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = intptr_t(record->pixelStep) * L::kBytes;
  const uint8_t(*color)[4] = record->colorBuf;
  const uint32_t* dither = record->ditherPtr;
  // A mask without gaps from position 0 is walked by index with no test per pixel; leadingRun
  // answers 0 for other masks, which take the walk at the end.
  if (const int run = leadingRun(mask)) {
    if constexpr (kBlendsByEights) {
      // blendRunByEights returns the index where it stopped, and storeOne finishes the run from
      // there.
      for (int i = blendRunByEights<Format, kOp, kDither>(dest, step > 0, color, dither, run); i < run; ++i)
        storeOne(offsetBy(dest, i * step), color[i], kDither ? dither[i] : 0);
      if constexpr (kDither) record->ditherPtr += run;
      return;
    }
    walkRun(run, [&](int i) { storeOne(offsetBy(dest, i * step), color[i], kDither ? dither[i] : 0); });
    if constexpr (kDither) record->ditherPtr += run;
    return;
  }
  int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (covered) storeOne(dest, *color, kDither ? *dither : 0);
      },
      [&] {
        // Destination, colour and threshold move together, over uncovered positions too, so that
        // position i keeps entry i of each.
        dest = offsetBy(dest, step);
        ++color;
        if constexpr (kDither) ++dither;
      });
  // Positions after the last covered one are not counted: mask 0xA0000000 covers positions 0 and
  // 2, visits three, and moves the pointer by 3.
  if constexpr (kDither) record->ditherPtr += visited;
}

struct StoreFamily {
  static constexpr ReducedKey reduce(int32_t format, uint32_t index) { return reduceStoreKey(format, index); }
  template <int32_t Format, uint32_t Index>
  static constexpr SpanletProc member() {
    // Only colour-index entries whose store does not depend on the colour use the common template;
    // the others have members of their own.
    if constexpr (Format == PixelFormatCi8 && !isSharedByteStore(Index))
      return &__glStoreSpanletCi8<Index>;
    else
      return &__glStoreSpanlet<Format, Index>;
  }
};

}  // namespace

template <int32_t Format, uint32_t Index>
void __glStoreSpanlet(uint32_t mask, SpanletRecord* record) {
  constexpr uint32_t kOp = Index & StoreIndexOpMask;
  // The range test must come along with the operation test: blend index 0x60 has pair code 0 in
  // its low bits, the same number as GL_CLEAR's operation, and would otherwise clear the pixels. A
  // colour-index key must carry one of the four whole-pixel operations, because storeWholePixels
  // writes zeros for any operation it does not name.
  if constexpr (Format == PixelFormatCi8 || (Index < StoreIndexDither && isWholePixelOp(kOp)))
    storeWholePixels<pixelBytesOf(Format), kOp>(mask, record);
  else
    storeColors<Format, Index>(mask, record);
}

constexpr SpanletPicksByFormat StoreSpanletPicks = picksByFormat<StoreFamily, kStoreIndexCountCi8, kStoreIndexCount>();
