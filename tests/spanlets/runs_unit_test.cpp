// A run of covered positions from position 0 (a span's chunk no stage has
// thinned) takes a straight loop; the same positions reached through a mask
// with gaps take the position-by-position walk. Both must draw the same bits:
// here every run is drawn whole and again as its even and its odd positions,
// and the buffers, colour entries, passed masks and dither advance compared.
#include "spanlet_harness.h"

namespace {

using namespace spanlet_test;

struct Outcome {
  std::vector<uint8_t> back, depth;
  std::vector<uint8_t> colorBuf;
  uint32_t passed = 0;
  ptrdiff_t ditherAdvance = 0;
};

struct Ramp {
  double start, slope;   // in channel maxima and maxima per 32 positions
};

// Channel ramps that stay in range, meet the top, cross it, cross zero,
// start below it, and step so far that 32-bit steps wrap.
const Ramp kRamps[][4] = {
    {{0.1, 0.3}, {0.8, -0.5}, {0.02, 0.05}, {0.4, 0.2}},
    {{0.999, 0.0}, {0.9, 0.2}, {0.5, 0.0}, {0.99, 0.05}},
    {{0.05, -0.2}, {-0.01, 0.3}, {1.0, -0.4}, {0.0, 0.0}},
    {{0.5, 8000.0}, {0.2, -9000.0}, {0.3, 0.1}, {0.5, 9000.0}},
};

constexpr uint32_t kRunMasks[] = {0xFFFFFFFFu, 0xF8000000u, 0x80000000u, 0xFFFFFFFEu};

template <class Setup>
Outcome draw(int format, int depthBits, int step, SpanletProc stage, Setup&& setup,
             std::initializer_list<uint32_t> masks) {
  SpanletHarness h(format, depthBits);
  for (int y = 0; y < SpanletHarness::kHeight; ++y)
    for (int x = 0; x < SpanletHarness::kWidth; ++x) {
      h.back.set(x, y, 0x9E3779B9u * uint32_t(x + 64 * y + 1) >> 7);
      h.depth.set(x, y, depthBits == 16 ? 0x4000u + 0x301u * x : 0x40000000u + 0x3010000u * x);
    }
  Outcome out;
  for (uint32_t mask : masks) {
    h.aim(step > 0 ? 3 : 40, 2, step);
    setup(h);
    const uint32_t* dither = h.rec.ditherPtr;
    h.run(stage, mask);
    out.ditherAdvance = std::max(out.ditherAdvance, h.rec.ditherPtr - dither);
    for (const Call& call : h.takeCalls()) out.passed |= call.mask;
  }
  out.back = h.back.memory;
  out.depth = h.depth.memory;
  out.colorBuf.assign(&h.rec.colorBuf[0][0], &h.rec.colorBuf[0][0] + sizeof h.rec.colorBuf);
  return out;
}

template <class Setup>
void expectRunsMatchWalks(int format, int depthBits, SpanletProc stage, Setup&& setup) {
  if (!stage) return;   // no member of this key for the format
  for (int step : {+1, -1})
    for (uint32_t mask : kRunMasks) {
      SCOPED_TRACE(testing::Message() << "format " << format << " step " << step << " mask " << std::hex << mask);
      Outcome run = draw(format, depthBits, step, stage, setup, {mask});
      Outcome walked = draw(format, depthBits, step, stage, setup, {mask & 0xAAAAAAAAu, mask & 0x55555555u});
      EXPECT_EQ(run.back, walked.back);
      EXPECT_EQ(run.depth, walked.depth);
      EXPECT_EQ(run.colorBuf, walked.colorBuf);
      EXPECT_EQ(run.passed, walked.passed);
      EXPECT_EQ(run.ditherAdvance, walked.ditherAdvance);
    }
}

double channelTop(int format, int c) {
  if (c == 3) return 255.0;
  switch (format) {
    case PixelFormatRgb332: return c == 2 ? 3.0 : 7.0;
    case PixelFormatRgb555: return 31.0;
    case PixelFormatRgb565: return c == 1 ? 63.0 : 31.0;
    default: return 255.0;
  }
}

auto rampSetup(int format, const Ramp (&ramp)[4]) {
  return [format, &ramp](SpanletHarness& h) {
    for (int c = 0; c < 4; ++c) {
      const double top = channelTop(format, c) + 1.0;
      h.setColor(c, ramp[c].start * top, ramp[c].slope * top / 32.0);
    }
  };
}

constexpr int kRgbFormats[] = {PixelFormatRgb332, PixelFormatRgb555, PixelFormatRgb565, PixelFormatRgb888,
                               PixelFormatXrgb8888};

TEST(SpanletRuns, ColorStoreDrawsWhatTheWalkDraws) {
  for (int format : kRgbFormats)
    for (uint32_t index : {0x02u, 0x03u, 0x01u})
      for (const auto& ramp : kRamps) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        expectRunsMatchWalks(format, 16, __glPickColorStoreSpanlet(format, index), rampSetup(format, ramp));
      }
}

TEST(SpanletRuns, ColorStageFormsTheBytesTheWalkForms) {
  for (int format : kRgbFormats)
    for (uint32_t index : {0x02u, 0x03u})
      for (const auto& ramp : kRamps) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        expectRunsMatchWalks(format, 16, __glPickColorSpanlet(format, index), rampSetup(format, ramp));
      }
}

TEST(SpanletRuns, DepthTestPassesAndWritesWhatTheWalkDoes) {
  for (int bits : {16, 32})
    for (uint32_t func = 1; func < 8; ++func)
      for (uint32_t write : {0u, uint32_t(DepthIndexWrite)}) {
        const uint32_t index = func | write | (bits == 32 ? uint32_t(DepthIndexWide) : 0u);
        SCOPED_TRACE(testing::Message() << "depth index " << std::hex << index);
        expectRunsMatchWalks(PixelFormatRgb565, bits, __glPickDepthTestSpanlet(index), [bits](SpanletHarness& h) {
          h.rec.spanZ.value = 0x45000000u;
          h.rec.spanZ.slope = bits == 16 ? 0x00F00000u : 0x00F00000u * 3;
        });
      }
}

TEST(SpanletRuns, BlendStoresDrawWhatTheWalkDraws) {
  const uint32_t pairs[] = {BlendSrcSrcAlpha + BlendDstZero, BlendSrcSrcAlpha + BlendDstOne,
                            BlendSrcSrcAlpha + BlendDstOneMinusSrcAlpha,
                            BlendSrcOneMinusSrcAlpha + BlendDstSrcAlpha};
  for (int format : kRgbFormats)
    for (uint32_t pair : pairs)
      for (uint32_t dither : {0u, uint32_t(StoreIndexDither)}) {
        const uint32_t index = StoreIndexBlend | dither | pair;
        SCOPED_TRACE(testing::Message() << "store index " << std::hex << index);
        expectRunsMatchWalks(format, 16, __glPickStoreSpanlet(format, index), [](SpanletHarness& h) {
          for (int i = 0; i < 32; ++i)
            h.setColorBytes(i, uint8_t(37 * i + 5), uint8_t(255 - 11 * i), uint8_t(90 + 5 * i), uint8_t(8 * i + 3));
        });
      }
}

}  // namespace
