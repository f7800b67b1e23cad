// The colour-index spanlet members of the 8-bit index buffer: the worked
// cases, and every member of the three pick arrays against the formulas of
// its entry over random chunks in both directions.
#include <random>
#include "gl/raster/frame_buffers.h"
#include "gl/spanlets/logic_ops.h"
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

// The texel fetch stand-in: texel k of a chunk is kTexels[k] for the k-th
// covered position.
uint8_t texels[32];
// The mask goes into the call log first, so tests can check that the fetch ran before the stages
// after it. Texels are packed by covered position: mask 0xA0000000 covers positions 0 and 2 and
// fills texelBuf[0] and texelBuf[1].
void fetchTexels(uint32_t mask, SpanletRecord* r) {
  currentCalls->push_back({SlotTexel, mask});
  for (int k = 0; k < __builtin_popcount(mask); ++k) r->texelBuf[k] = texels[k];
}

// A new fixture, and with it a new harness, is built for each test, but `texels` outlives them, so
// a test whose member reads texels has to fill it first.
class CiSpanlets : public testing::Test {
 protected:
  SpanletHarness h{PixelFormatCi8};
  void SetUp() override {
    h.ctx->rasterModeFlags = 0;
    h.ctx->texelFetchProc = fetchTexels;
  }
  // Goes through column(), so position i names the same chunk entry whether the walk runs left or
  // right.
  uint32_t stored(int i) { return h.back.get(h.column(i), h.rec.spanY); }
  // An entry is handled here as one 32-bit word with the index in its upper half and the fraction
  // below: 2.5 is 0x28000.
  void setEntry(int i, uint32_t v) { std::memcpy(h.rec.colorBuf[i], &v, 4); }
  uint32_t entry(int i) {
    uint32_t v;
    std::memcpy(&v, h.rec.colorBuf[i], 4);
    return v;
  }
  int level(int i) { return DitherLevels4x4[(h.rec.spanY & 3) * 4 + (h.column(i) & 3)]; }
};

TEST_F(CiSpanlets, SmoothIndexFromTwoBySteps) {
  h.aim(3, 1, +1);
  h.setColor(0, 2.0, 0.25);
  h.run(__glPickColorStoreSpanlet(1, 0x02), 0xF8000000u);
  // Position i holds 2.0 + 0.25 * i with the fraction dropped: position 3 gives 2.75 and stores 2,
  // position 4 gives 3.0. The mask covers five positions, so the sixth stays 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stored(i), i < 4 ? 2u : 3u) << i;
  EXPECT_EQ(stored(5), 0u);
  // The colour stage and a copying store give the same.
  h.back.fill(0);
  h.run(__glPickColorSpanlet(1, 0x02), 0xF8000000u);
  // The low four bits of a store index choose the logic op, and 3 copies. The colour stage has to
  // run first, since this member reads the entries it left.
  h.run(__glPickStoreSpanlet(1, 0x03), 0xF8000000u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(stored(i), i < 4 ? 2u : 3u) << i;
}

TEST_F(CiSpanlets, DitheredHalfRoundsUpWhereTheThresholdIsEightOrMore) {
  for (int step : {+1, -1})
    for (uint32_t index : {0x01u, 0x03u}) {   // flat and smooth, both dithered
      SCOPED_TRACE(testing::Message() << "step " << step << " index " << index);
      h.back.fill(0);
      h.aim(step > 0 ? 5 : 40, 2, step);
      const uint32_t* before = h.rec.ditherPtr;
      h.setColor(0, 2.5, 0.0);
      h.run(__glPickColorStoreSpanlet(1, index), 0xFFFFFFFEu);
      // A threshold word is its level times 0x1000. At level 8 the sum is 0x28000 + 0x8000 =
      // 0x30000, which stores 3; level 7 gives 0x2F000 and stores 2.
      for (int i = 0; i < 31; ++i) EXPECT_EQ(stored(i), level(i) >= 8 ? 3u : 2u) << i;
      EXPECT_EQ(h.rec.ditherPtr, before + 31);
      // The dithered store of the same entries agrees.
      h.back.fill(0);
      // The run above moved ditherPtr on by its 31 covered positions, so the chunk is aimed again
      // to bring the thresholds back to position 0.
      h.aim(step > 0 ? 5 : 40, 2, step);
      for (int i = 0; i < 32; ++i) setEntry(i, 0x28000);
      h.run(__glPickStoreSpanlet(1, 0x13), 0xFFFFFFFEu);
      for (int i = 0; i < 31; ++i) EXPECT_EQ(stored(i), level(i) >= 8 ? 3u : 2u) << i;
    }
}

TEST_F(CiSpanlets, IndexPlusTexelWrapsAtEightBits) {
  texels[0] = texels[1] = 10;
  h.setColor(0, 250.0);
  h.run(__glPickColorStoreSpanlet(1, 0x08), 0xA0000000u);
  // 250 + 10 is 260, which leaves 4 in eight bits. Position 2 takes texels[1], because position 1
  // is uncovered and uses up no texel.
  EXPECT_EQ(stored(0), 4u);
  EXPECT_EQ(stored(1), 0u);
  EXPECT_EQ(stored(2), 4u);
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotTexel, 0xA0000000u}}));
  h.run(__glPickColorSpanlet(1, 0x08), 0xA0000000u);
  // The entry keeps the full sum, 260 in its upper half; the wrap to 4 comes only when a pixel is
  // stored in eight bits.
  EXPECT_EQ(entry(0), (10u << 16) + (250u << 16));
  EXPECT_EQ(entry(2), (10u << 16) + (250u << 16));
  EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotTexel, 0xA0000000u}, {SlotColor, 0xA0000000u}}));
}

TEST_F(CiSpanlets, XorWithAllOnesStoresTheComplement) {
  h.back.fill(0xFF);
  for (int i = 0; i < 32; ++i) setEntry(i, uint32_t(i * 7) << 16);
  h.run(__glPickStoreSpanlet(1, 0x06), 0xFFFFFFFFu);
  // For i = 31 the source is 217 (0xD9), and 0xFF ^ 0xD9 is 0x26.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(stored(i), uint32_t(~(i * 7)) & 0xFF) << i;
}

// What each member must leave, from the spec of its entry.
struct Inputs {
  // Copied before the run, because a store overwrites the destination that a logic op has to read.
  uint32_t value, slope, flatPixel;
  uint32_t entries[32];
  uint32_t dither[32];
  uint8_t dest[32];
};

// The sign extension never shows in a result: each caller narrows to eight bits, so only bits 16
// to 23 of the sum count.
uint32_t shifted(uint32_t v) { return uint32_t(int32_t(v) >> 16); }

// Here i is the position in the chunk and k the number of covered positions before it. Slopes and
// thresholds go by i, texels by k.
uint8_t expectedColorStore(uint32_t index, const Inputs& in, int i, int k) {
  const bool dither = index & 1, smooth = index & 2;
  const uint32_t code = index & 0x0C;
  const uint32_t v = in.value + uint32_t(i) * in.slope;
  const uint32_t base = smooth ? v : in.value;
  const uint32_t d = dither ? in.dither[i] : 0u;
  if (code == 0x04) return texels[k];
  // The threshold is added below the point and can carry into the index; the texel joins after the
  // shift, as a whole number.
  if (code == 0x08) return uint8_t(shifted(base + d) + texels[k]);
  // Index 0 takes the ready-made pixel, not the iterator. The two are drawn separately at random,
  // so mixing them up would show.
  if (index == 0) return uint8_t(in.flatPixel);
  return uint8_t(shifted(base + d));
}

// Bit 0x01 of the index changes nothing here: entries keep their fraction, and the threshold is
// left to the store.
uint32_t expectedColorEntry(uint32_t index, const Inputs& in, int i, int k) {
  const bool smooth = index & 2;
  const uint32_t code = index & 0x0C;
  const uint32_t base = smooth ? in.value + uint32_t(i) * in.slope : in.value;
  if (code == 0x04) return uint32_t(texels[k]) << 16;
  if (code == 0x08) return (uint32_t(texels[k]) << 16) + base;
  return base;
}

// Bit 0x10 adds the threshold before the logic op sees the source, so the op works on the dithered
// index.
uint8_t expectedStore(uint32_t index, const Inputs& in, int i) {
  const uint32_t d = (index & 0x10) ? in.dither[i] : 0u;
  return uint8_t(spanlet::applyLogicOp(index & 15, shifted(in.entries[i] + d) & 0xFF, in.dest[i]));
}

enum class Family { Color, ColorStore, Store };

TEST_F(CiSpanlets, EveryMemberByTheFormulaOfItsEntry) {
  // A fixed seed makes a failing round repeat exactly.
  std::mt19937 random(22);
  struct Table {
    Family family;
    // Twelve is the three texel codes 0, 4 and 8 times flat or smooth and dithered or not; 32 is
    // sixteen logic ops with and without dither.
    uint32_t count;
  } tables[] = {{Family::Color, 12}, {Family::ColorStore, 12}, {Family::Store, 32}};
  for (const Table& t : tables)
    for (uint32_t index = 0; index < t.count; ++index)
      for (int round = 0; round < 6; ++round) {
        const int step = round & 1 ? -1 : +1;
        SCOPED_TRACE(testing::Message() << "family " << int(t.family) << " index 0x" << std::hex << index << " step "
                                        << std::dec << step);
        const SpanletProc proc = t.family == Family::Color        ? __glPickColorSpanlet(1, index)
                                 : t.family == Family::ColorStore ? __glPickColorStoreSpanlet(1, index)
                                                                  : __glPickStoreSpanlet(1, index);
        ASSERT_NE(proc, nullptr);
        // Both starts cover columns 16 to 47, walked from opposite ends.
        h.aim(step > 0 ? 16 : 47, int(random() % 8), step);
        Inputs in;
        in.value = uint32_t(random());
        in.slope = uint32_t(random()) >> (random() % 24);
        in.flatPixel = uint32_t(random());
        h.rec.colorIter[0].value = in.value;
        h.rec.colorIter[0].slope = in.slope;
        h.rec.flatPixel = in.flatPixel;
        for (int i = 0; i < 32; ++i) {
          in.entries[i] = uint32_t(random());
          setEntry(i, in.entries[i]);
          in.dither[i] = h.rec.ditherPtr[i];
          in.dest[i] = uint8_t(random());
          h.back.set(h.column(i), h.rec.spanY, in.dest[i]);
          texels[i] = uint8_t(random());
        }
        // The first two rounds cover the whole chunk, one in each direction; later masks are
        // random with position 31 always covered.
        const uint32_t mask = round < 2 ? 0xFFFFFFFFu : uint32_t(random()) | 1u;
        h.run(proc, mask);
        for (int i = 0, k = 0; i < 32; ++i) {
          const bool covered = mask & bit(i);
          if (t.family == Family::Color) {
            EXPECT_EQ(entry(i), covered ? expectedColorEntry(index, in, i, k) : in.entries[i]) << i;
            // A colour stage fills entries only and must leave the buffer alone.
            EXPECT_EQ(stored(i), in.dest[i]) << i;
          } else {
            const uint8_t want = !covered                         ? in.dest[i]
                                 : t.family == Family::ColorStore ? expectedColorStore(index, in, i, k)
                                                                  : expectedStore(index, in, i);
            EXPECT_EQ(stored(i), want) << i;
          }
          k += covered;
        }
        // Empties the log, which is not checked here, so that calls don't pile up over the rounds.
        h.takeCalls();
        if (HasFailure()) return;
      }
}

}  // namespace
