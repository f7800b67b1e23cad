// The untextured colour-and-store members against a plain model of a shaded
// pixel: at every covered position each channel's 16.16 value (stepped in
// wrapping arithmetic) plus the position's threshold, shifted arithmetically,
// held to [0, top] and moved to its field. Runs of every length from position
// 0, chunks with gaps, both walking directions, values below zero, above the
// top, and steps so large that they wrap; the buffer must hold exactly the
// model's pixels and nothing else, and the dither pointer move by the
// positions visited.
#include "spanlet_harness.h"

#include <algorithm>
#include <string>

namespace {

using namespace spanlet_test;

struct Layout {
  const char* name;
  int format;
  int bits[3];
  int position[3];
};

const Layout kLayouts[] = {
    {"Rgb332", PixelFormatRgb332, {3, 3, 2}, {5, 2, 0}},
    {"Rgb555", PixelFormatRgb555, {5, 5, 5}, {10, 5, 0}},
    {"Rgb565", PixelFormatRgb565, {5, 6, 5}, {11, 5, 0}},
    {"Xrgb8888", PixelFormatXrgb8888, {8, 8, 8}, {16, 8, 0}},
};

// Channel values and slopes in units of the channel's top + 1 (in 16.16), so
// that one table serves every layout, or raw 16.16 words where raw is set.
struct Shading {
  const char* what;
  double value[3], slope[3];
  bool raw;
};

const Shading kShadings[] = {
    {"inside", {0.1, 0.8, 0.45}, {0.01, -0.02, 0.0}, false},
    {"climbs over the top", {0.9, 0.97, 0.5}, {0.02, 0.01, 0.03}, false},
    {"falls below zero", {0.05, 0.3, 0.01}, {-0.01, -0.02, -0.004}, false},
    {"starts below zero", {-0.02, -0.5, 0.2}, {0.01, 0.04, -0.03}, false},
    {"starts above the top", {1.0, 1.5, 3.0}, {-0.01, -0.05, 0.0}, false},
    {"wraps", {0x40000000, 0x7FFF0000, 0x00010000}, {0x7FFFFFFF, 0x23456789, 0x80000000}, true},
    {"near the sign", {0x7FFFF000, 0x80000000, 0xFFFFFFFF}, {0x00000800, 0x00010000, 0x00000001}, true},
};

// Runs of 1 to 32 from position 0, and chunks with gaps.
std::vector<uint32_t> masks() {
  std::vector<uint32_t> out;
  for (int n = 1; n <= 32; ++n) out.push_back(~0u << (32 - n));
  for (uint32_t m : {0xA5A5A5A5u, 0x7FFFFFFFu, 0x0000FFFFu, 0xFFFF0001u, 0x80000001u, 0x00000001u, 0xC0300000u, 0u})
    out.push_back(m);
  return out;
}

uint32_t word(double v, bool raw, int bits) {
  if (raw) return uint32_t(v);
  return uint32_t(int64_t(v * double(1 << bits) * 65536.0));
}

uint32_t modelPixel(const Layout& layout, const uint32_t value[3], uint32_t threshold) {
  uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const int32_t integer = int32_t(value[c] + threshold) >> 16;
    const int32_t top = (1 << layout.bits[c]) - 1;
    pixel |= uint32_t(std::clamp(integer, 0, top)) << layout.position[c];
  }
  return pixel;
}

class ShadedColorStore : public ::testing::TestWithParam<Layout> {};

TEST_P(ShadedColorStore, StoresTheModelsPixels) {
  const Layout& layout = GetParam();
  SpanletHarness h(layout.format);
  for (uint32_t index : {0x01u, 0x02u, 0x03u}) {
    const SpanletProc stage = __glPickColorStoreSpanlet(layout.format, index);
    ASSERT_NE(stage, nullptr);
    const bool dither = (index & ColorIndexDither) != 0, smooth = (index & ColorIndexSmooth) != 0;
    for (const Shading& shading : kShadings)
      for (int step : {+1, -1})
        for (uint32_t mask : masks()) {
          SCOPED_TRACE(testing::Message() << "index " << index << ", " << shading.what << ", step " << step
                                          << ", mask " << std::hex << mask);
          for (int y = 0; y < SpanletHarness::kHeight; ++y)
            for (int x = 0; x < SpanletHarness::kWidth; ++x) h.back.set(x, y, 0x9E3779B9u * uint32_t(x + 64 * y + 1));
          h.aim(step > 0 ? 5 : 50, 1 + (mask & 3), step);
          uint32_t value[3], slope[3];
          for (int c = 0; c < 3; ++c) {
            h.rec.colorIter[c].value = value[c] = word(shading.value[c], shading.raw, layout.bits[c]);
            h.rec.colorIter[c].slope = slope[c] = word(shading.slope[c], shading.raw, layout.bits[c]);
          }
          Buffer expected = h.back;
          expected.desc.bufferBase = expected.memory.data();
          const uint32_t* const thresholds = h.rec.ditherPtr;
          int visited = 0;
          for (int i = 0; i < 32; ++i) {
            if (mask & bit(i)) {
              const uint32_t written = modelPixel(layout, value, dither ? thresholds[i] : 0);
              std::memcpy(expected.at(h.column(i), h.rec.spanY), &written, size_t(pixelBytes(layout.format)));
              visited = i + 1;
            }
            if (smooth)
              for (int c = 0; c < 3; ++c) value[c] += slope[c];
          }
          h.run(stage, mask);
          EXPECT_EQ(h.back.memory, expected.memory);
          EXPECT_EQ(h.rec.ditherPtr - thresholds, dither ? visited : 0);
          EXPECT_TRUE(h.takeCalls().empty());
        }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShadedColorStore, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
