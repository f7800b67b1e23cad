// The depth-test stages: unsigned compares of 16- and 32-bit words, writes,
// and when they call on.
#include "spanlet_harness.h"

#include <random>
#include "gl/spanlets/comparisons.h"

namespace {

using namespace spanlet_test;

uint32_t depthIndex(GLenum func, bool wide, bool write, bool stencil) {
  return (func - GL_NEVER) | (wide ? uint32_t(DepthIndexWide) : 0) | (write ? uint32_t(DepthIndexWrite) : 0) |
         (stencil ? uint32_t(DepthIndexStencil) : 0);
}

struct CompareCase {
  const char* what;
  bool wide;
  uint32_t z, stored;
  GLenum func;
  bool passes;
};

TEST(DepthTestSpanlets, Compares) {
  const CompareCase cases[] = {
      {"16-bit: the fraction takes no part (EQUAL)", false, 0x1234FFFF, 0x1234, GL_EQUAL, true},
      {"16-bit: the fraction takes no part (LEQUAL)", false, 0x1234FFFF, 0x1234, GL_LEQUAL, true},
      {"16-bit: the fraction takes no part (LESS)", false, 0x1234FFFF, 0x1234, GL_LESS, false},
      {"16-bit keys are unsigned", false, 0xFFFF0000, 0x7FFF, GL_GREATER, true},
      {"32-bit keys are unsigned (GREATER)", true, 0x80000000, 0x7FFFFFFF, GL_GREATER, true},
      {"32-bit keys are unsigned (LESS)", true, 0x80000000, 0x7FFFFFFF, GL_LESS, false},
      {"NOTEQUAL", true, 5, 5, GL_NOTEQUAL, false},
      {"GEQUAL", false, 0x00050000, 5, GL_GEQUAL, true},
      {"ALWAYS", false, 0xFFFF0000, 0, GL_ALWAYS, true},
  };
  for (const CompareCase& c : cases)
    for (bool write : {false, true}) {
      if (c.func == GL_ALWAYS && !write) continue;
      SCOPED_TRACE(c.what);
      SpanletHarness h(5, c.wide ? 32 : 16);
      h.depth.fill(c.stored);
      h.rec.spanZ.value = c.z;
      h.run(__glPickDepthTestSpanlet(depthIndex(c.func, c.wide, write, false)), bit(0));
      EXPECT_EQ(h.takeCalls(), (c.passes ? std::vector<Call>{{SlotDepth, bit(0)}} : std::vector<Call>{}));
      EXPECT_EQ(h.depth.get(0, 0), c.passes && write ? (c.wide ? c.z : c.z >> 16) : c.stored);
    }
}

// Window z as the fill gives it: cleared to 0.25, a triangle at 0.75 with
// GL_LESS is rejected, one at 0.1 drawn, on 16 and 32 bits.
TEST(DepthTestSpanlets, ClearedDepthAgainstNearerAndFartherPixels) {
  for (bool wide : {false, true}) {
    SpanletHarness h(5, wide ? 32 : 16);
    const double scale = wide ? 4294967295.0 : 65535.0;
    h.depth.fill(static_cast<uint32_t>(0.25 * scale));
    const SpanletProc test = __glPickDepthTestSpanlet(depthIndex(GL_LESS, wide, true, false));
    auto zOf = [&](double w) { return static_cast<uint32_t>(w * scale * (wide ? 1.0 : 65536.0)); };
    h.rec.spanZ.value = zOf(0.75);
    h.run(test, ~0u);
    EXPECT_TRUE(h.takeCalls().empty());
    h.rec.spanZ.value = zOf(0.1);
    h.run(test, ~0u);
    EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotDepth, ~0u}}));
    EXPECT_EQ(h.depth.get(31, 0), static_cast<uint32_t>(0.1 * scale));
    EXPECT_EQ(h.depth.get(32, 0), static_cast<uint32_t>(0.25 * scale));
  }
}

// z steps across uncovered positions; only covered words are read and only
// passing ones written; the pass mask is the covered passing pixels.
TEST(DepthTestSpanlets, WalksBothDirections) {
  for (int step : {+1, -1})
    for (bool wide : {false, true}) {
      SpanletHarness h(5, wide ? 32 : 16);
      h.depth.fill(100);
      h.aim(step > 0 ? 10 : 41, 2, step);
      const uint32_t unit = wide ? 1 : 0x10000;
      h.rec.spanZ.value = 90 * unit;
      h.rec.spanZ.slope = unit;   // z = 90 + i
      const uint32_t mask = bit(0) | bit(3) | bit(10) | bit(20);
      h.run(__glPickDepthTestSpanlet(depthIndex(GL_LESS, wide, true, true)), mask);
      EXPECT_EQ(h.takeCalls(), (std::vector<Call>{{SlotDepth, bit(0) | bit(3)}}));
      for (int i = 0; i < 32; ++i) {
        const int x = h.column(i);
        EXPECT_EQ(h.depth.get(x, 2), (i == 0 || i == 3) ? uint32_t(90 + i) : 100u) << i;
      }
    }
}

// Without the stencil test a member calls on only when pixels pass; with it
// always, so that the depth-fail operation still runs.
TEST(DepthTestSpanlets, SuccessorCalls) {
  struct Case {
    GLenum func;
    bool write, stencil;
    uint32_t mask;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {GL_LESS, true, false, 0, {}},
      {GL_LESS, true, true, 0, {{SlotDepth, 0}}},
      {GL_LESS, false, false, ~0u, {}},   // every pixel fails
      {GL_LESS, false, true, ~0u, {{SlotDepth, 0}}},
      {GL_NEVER, true, false, ~0u, {}},
      {GL_NEVER, false, true, ~0u, {{SlotDepth, 0}}},
      {GL_NEVER, true, true, ~0u, {{SlotDepth, 0}}},
      {GL_ALWAYS, false, false, 0x0F0F0000u, {{SlotDepth, 0x0F0F0000u}}},
      {GL_ALWAYS, false, false, 0, {{SlotDepth, 0}}},
      {GL_ALWAYS, false, true, 0, {{SlotDepth, 0}}},
      {GL_ALWAYS, true, false, 0, {}},
      {GL_ALWAYS, true, true, 0, {{SlotDepth, 0}}},
  };
  for (const Case& c : cases)
    for (bool wide : {false, true}) {
      SpanletHarness h(5, wide ? 32 : 16);
      h.depth.fill(0x1234);
      h.rec.spanZ.value = 0x2000u << (wide ? 0 : 16);
      h.run(__glPickDepthTestSpanlet(depthIndex(c.func, wide, c.write, c.stencil)), c.mask);
      EXPECT_EQ(h.takeCalls(), c.calls) << c.func << " " << c.write << c.stencil << wide;
      EXPECT_EQ(h.depth.get(0, 0), c.func == GL_ALWAYS && c.write && c.mask ? 0x2000u : 0x1234u);
    }
}

// Every kind of mask the stage tells apart (runs of each length from
// position 0, the whole chunk, gaps, no position 0, empty) against a model:
// at each covered position the key compared with the stored word, passing
// words written, the passing positions handed on.
TEST(DepthTestSpanlets, EveryMaskShapeMatchesTheModel) {
  std::vector<uint32_t> masks;
  for (int n = 1; n <= 32; ++n) masks.push_back(~0u << (32 - n));
  for (uint32_t m : {0u, 0x7FFFFFFFu, 0x00000001u, 0xBFFFFFFFu, 0xFFFF0001u, 0xE0000000u | bit(9)}) masks.push_back(m);
  for (bool wide : {false, true})
    for (GLenum func : {GL_LESS, GL_GEQUAL, GL_NOTEQUAL})
      for (bool write : {false, true})
        for (int step : {+1, -1})
          for (uint32_t mask : masks) {
            SCOPED_TRACE(testing::Message() << "wide " << wide << " func " << std::hex << func << " write " << write
                                            << " step " << std::dec << step << " mask " << std::hex << mask);
            SpanletHarness h(5, wide ? 32 : 16);
            const uint32_t unit = wide ? 1 : 0x10000;
            h.aim(step > 0 ? 4 : 45, 3, step);
            for (int i = 0; i < 32; ++i) h.depth.set(h.column(i), 3, 1000 + 7 * (i % 5));   // 1000 to 1028
            h.rec.spanZ.value = 1010 * unit + unit / 2;
            h.rec.spanZ.slope = wide ? 1 : unit / 3;
            std::vector<uint32_t> expected(32);
            uint32_t passed = 0;
            for (int i = 0; i < 32; ++i) {
              const uint32_t z = h.rec.spanZ.value + uint32_t(i) * h.rec.spanZ.slope;
              const uint32_t key = wide ? z : z >> 16, stored = h.depth.get(h.column(i), 3);
              const bool holds = comparisonHolds(func, key, stored);
              if ((mask & bit(i)) && holds) passed |= bit(i);
              expected[i] = (mask & bit(i)) && holds && write ? key : stored;
            }
            h.run(__glPickDepthTestSpanlet(depthIndex(func, wide, write, false)), mask);
            std::vector<uint32_t> got(32);
            for (int i = 0; i < 32; ++i) got[i] = h.depth.get(h.column(i), 3);
            EXPECT_EQ(got, expected);
            std::vector<Call> calls;
            if (passed) calls.push_back({SlotDepth, passed});
            EXPECT_EQ(h.takeCalls(), calls);
          }
}

// Whole chunks of a 16-bit buffer under every function, keys and stored
// words across the whole unsigned range (above 0x7FFF too, equal ones
// among them) and a z that wraps within the chunk: the stored words and the
// passing positions as the model gives them.
TEST(DepthTestSpanlets, WholeSixteenBitChunksOverTheFullRange) {
  struct Ramp {
    uint32_t z, dz;
  };
  const Ramp ramps[] = {{0x7FF00000u, 0x00012345u}, {0xFFF80000u, 0x00010000u}, {0x00000000u, 0x07FFFFFFu},
                        {0xC0008000u, 0xFFFE0000u}};
  std::mt19937 random(16);
  for (GLenum func = GL_NEVER; func <= GL_ALWAYS; ++func)
    for (bool write : {false, true})
      for (int step : {+1, -1})
        for (const Ramp& ramp : ramps) {
          SCOPED_TRACE(testing::Message() << "func " << std::hex << func << " write " << write << " step "
                                          << std::dec << step << " z " << std::hex << ramp.z);
          SpanletHarness h(5, 16);
          h.aim(step > 0 ? 4 : 45, 3, step);
          h.rec.spanZ.value = ramp.z;
          h.rec.spanZ.slope = ramp.dz;
          std::vector<uint32_t> expected(32);
          uint32_t passed = 0;
          for (int i = 0; i < 32; ++i) {
            const uint32_t key = (ramp.z + uint32_t(i) * ramp.dz) >> 16;
            // A third of the stored words equal the key, the rest anywhere.
            const uint32_t stored = i % 3 == 0 ? key : uint32_t(random()) & 0xFFFFu;
            h.depth.set(h.column(i), 3, stored);
            const bool holds = comparisonHolds(func, key, stored);
            if (holds) passed |= bit(i);
            expected[i] = holds && write ? key : stored;
          }
          h.run(__glPickDepthTestSpanlet(depthIndex(func, false, write, false)), ~0u);
          std::vector<uint32_t> got(32);
          for (int i = 0; i < 32; ++i) got[i] = h.depth.get(h.column(i), 3);
          EXPECT_EQ(got, expected);
          std::vector<Call> calls;
          if (passed) calls.push_back({SlotDepth, passed});
          if (func == GL_ALWAYS && !write) calls = {{SlotDepth, ~0u}};
          EXPECT_EQ(h.takeCalls(), calls);
        }
}

}  // namespace
