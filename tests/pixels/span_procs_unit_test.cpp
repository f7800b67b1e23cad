// The byte-to-pixel converters and the unpackers of memory rows, with exact
// values.
#include <cmath>
#include <cstring>
#include <string>
#include "gl/pixels/span_procs.h"
#include "pixel_harness.h"

namespace {
// One row of the converter table. The length of output is also the element size under test, and
// its bytes are in little-endian memory order, so the 16-bit value 0x8410 is written {0x10, 0x84}.
struct ConverterCase {
  const char* name;
  PixelSpanProc proc;
  std::vector<uint8_t> input;   // one pixel
  std::vector<uint8_t> output;  // its element, in memory order
};

class Converters : public ::testing::TestWithParam<ConverterCase> {};

// Converts a single pixel into a buffer filled with 0xCC, so a converter that writes too wide an
// element disturbs the byte after it. The check reads out[c.output.size()], so a row may expect at
// most 7 bytes.
TEST_P(Converters, OnePixel) {
  const ConverterCase& c = GetParam();
  PixelHarness h;
  PixelOpRecord op{};
  // Equal width and spanWidth describe a span without zoom; the zoomed tests below make spanWidth
  // the smaller one.
  op.spanWidth = op.width = 1;
  uint8_t out[8];
  std::memset(out, 0xCC, sizeof out);
  c.proc(h.get(), &op, c.input.data(), out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + c.output.size()), c.output);
  EXPECT_EQ(out[c.output.size()], 0xCC);   // nothing past the element
}

// Narrowing keeps the top bits of a byte and does not round. For 565, luminance 0x80 gives 16, 32
// and 16, that is 0x8000 | 0x0400 | 0x10 = 0x8410. In 555, 0x08 becomes 1 but 0x07 becomes 0.
// Formats without source alpha set the top bit of 1555, so black is 0x8000; with alpha that bit is
// alpha's own top bit, hence the pair 0x7F and 0x80. For 4444, {0x12, 0x34, 0x56, 0x78} keeps the
// high nibbles with alpha first: 0x7135.
const ConverterCase kConverters[] = {
    {"LumFullTo565", __glConvertLToPixel565, {0xFF}, {0xFF, 0xFF}},
    {"LumHalfTo565", __glConvertLToPixel565, {0x80}, {0x10, 0x84}},
    {"RgbTo565", __glConvertRgbToPixel565, {0xFF, 0x00, 0x80}, {0x10, 0xF8}},
    {"RgbaSkipsAlphaTo565", __glConvertRgbBToPixel565, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF}},
    {"RgbTo555", __glConvertRgbToPixel1555, {0xFF, 0x00, 0x80}, {0x10, 0xFC}},
    {"LumTo555", __glConvertLToPixel1555, {0x00}, {0x00, 0x80}},
    {"RgbaSkipsAlphaTo555", __glConvertRgbBToPixel1555, {0x08, 0x07, 0x00, 0x00}, {0x00, 0x84}},
    {"LumAlphaLowTo1555", __glConvertLaToPixel1555, {0xFF, 0x7F}, {0xFF, 0x7F}},
    {"LumAlphaHighTo1555", __glConvertLaToPixel1555, {0xFF, 0x80}, {0xFF, 0xFF}},
    {"RgbaTo1555", __glConvertRgbaToPixel1555, {0x00, 0x00, 0xF8, 0xFF}, {0x1F, 0x80}},
    {"RgbaTo4444", __glConvertRgbaToPixel4444, {0x12, 0x34, 0x56, 0x78}, {0x35, 0x71}},
    {"LumAlphaTo4444", __glConvertLaToPixel4444, {0xAB, 0xCD}, {0xAA, 0xCA}},
    {"RgbTo8888", __glConvertRgbToPixelARGB8888, {0x11, 0x22, 0x33}, {0x33, 0x22, 0x11, 0xFF}},
    {"BgrTo8888", __glConvertBgrToPixelARGB8888, {0x33, 0x22, 0x11}, {0x33, 0x22, 0x11, 0xFF}},
    {"RgbaTo8888", __glConvertRgbaToPixelARGB8888, {0x11, 0x22, 0x33, 0x44}, {0x33, 0x22, 0x11, 0x44}},
};
// The name field becomes the test's suffix, so it must be unique in the table and hold only
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Table, Converters, ::testing::ValuesIn(kConverters),
                         [](const auto& info) { return std::string(info.param.name); });

// Both buffers are 4-aligned, so in + 1 and out + 1 are certain to be misaligned. This catches a
// converter that relies on aligned 32-bit stores, or that steps wrongly from one 3-byte pixel to
// the next.
TEST(ConverterRows, UnalignedRowsOfSeveralPixels) {
  PixelHarness h;
  PixelOpRecord op{};
  op.spanWidth = op.width = 3;
  alignas(4) uint8_t in[10] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
  alignas(4) uint8_t out[16] = {};
  __glConvertRgbToPixelARGB8888(h.get(), &op, in + 1, out + 1);
  const uint8_t expected[12] = {0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF, 0x99, 0x88, 0x77, 0xFF};
  EXPECT_EQ(std::memcmp(out + 1, expected, 12), 0);
}

// One proc on one span of floats in and out.
template <class In>
std::vector<GLfloat> run(PixelSpanProc proc, PixelOpRecord* op, const std::vector<In>& in, size_t outputs) {
  // The count is in floats for the whole span, not in pixels. One extra float holds -7 as a guard,
  // and it is removed before the return so that callers can compare the vector directly.
  std::vector<GLfloat> out(outputs + 1, -7.0f);
  // The context comes from the current harness, so a test must have constructed its PixelHarness
  // before it calls this.
  proc(PixelHarness::current().get(), op, in.data(), out.data());
  EXPECT_EQ(out.back(), -7.0f) << "written past the span";
  out.pop_back();
  return out;
}

// Describes an unzoomed row whose pixelBytes assumes one byte per component. Tests that step over
// wider pixels set pixelBytes again afterwards.
PixelOpRecord row(int32_t width, int32_t components) {
  PixelOpRecord op{};
  op.width = op.spanWidth = width;
  op.source.components = op.dest.components = components;
  op.source.pixelBytes = components;
  return op;
}

// Signed types map as (2i + 1) / max, so both ends reach exactly -1 and 1, but 0 does not give
// zero: byte 0 becomes 1/255 and short 0 becomes 1/65535.
TEST(Unpackers, NormalisedComponents) {
  PixelHarness h;
  PixelOpRecord op = row(3, 1);
  EXPECT_EQ(run(__glUnpackByteToFloat, &op, std::vector<int8_t>{-128, 0, 127}, 3),
            (std::vector<GLfloat>{-1.0f, 1.0f / 255.0f, 1.0f}));
  EXPECT_EQ(run(__glUnpackUByteToFloat, &op, std::vector<uint8_t>{0, 51, 255}, 3),
            (std::vector<GLfloat>{0.0f, h->byteToFloat[51], 1.0f}));
  EXPECT_EQ(run(__glUnpackShortToFloat, &op, std::vector<int16_t>{-32768, 0, 32767}, 3),
            (std::vector<GLfloat>{-1.0f, 1.0f / 65535.0f, 1.0f}));
  // The scale takes 4294964992 as the unsigned maximum, so that input gives exactly 1. 0xFFFFFFFF
  // becomes 4294967296 as a float, which is larger, and the result goes slightly above 1 without a
  // clamp.
  std::vector<GLfloat> u = run(__glUnpackUIntToFloat, &op, std::vector<uint32_t>{0xFFFFFFFFu, 0, 4294964992u}, 3);
  EXPECT_EQ(u[0], 4294967296.0f * h->uintMaxInverse);
  EXPECT_GT(u[0], 1.0f);
  EXPECT_EQ(u[2], 1.0f);
  std::vector<GLfloat> i = run(__glUnpackIntToFloat, &op, std::vector<int32_t>{INT32_MAX, INT32_MIN, 0}, 3);
  // 2i + 1 over the system's unsigned maximum 4294964992: just above 1.
  EXPECT_EQ(i[0], GLfloat(4294967295.0 * double(h->uintMaxInverse)));
  // 2i + 1 is 4294967295 for INT32_MAX and -4294967295 for INT32_MIN, so the two results are exact
  // opposites.
  EXPECT_EQ(i[1], -i[0]);
  EXPECT_GT(i[2], 0.0f);
}

// Each input sets whole fields to all ones or all zeros, so a wrong shift or mask shows up as a
// value in the wrong component. 0x0001 in 5551 is alpha alone, and 0xFFFE is everything but alpha.
TEST(Unpackers, PackedTypesFromTheMostSignificantField) {
  PixelHarness h;
  PixelOpRecord op = row(2, 1);
  EXPECT_EQ(run(__glUnpack5551ToFloat, &op, std::vector<uint16_t>{0x0001, 0xFFFE}, 8),
            (std::vector<GLfloat>{0, 0, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(run(__glUnpack332ToFloat, &op, std::vector<uint8_t>{0xE0, 0x1F}, 6),
            (std::vector<GLfloat>{1, 0, 0, 0, 1, 1}));
  std::vector<GLfloat> f = run(__glUnpack4444ToFloat, &op, std::vector<uint16_t>{0x1234, 0xF000}, 8);
  EXPECT_EQ(f[0], float(1.0 / 15.0));
  EXPECT_EQ(f[3], float(4.0 / 15.0));
  EXPECT_EQ(f[4], 1.0f);
  // 0xFFC00003 fills the top ten bits and the low two, which are red and alpha. 0x00000FFC fills
  // bits 2 to 11, the blue of the second pixel, at index 6.
  f = run(__glUnpack1010102ToFloat, &op, std::vector<uint32_t>{0xFFC00003u, 0x00000FFCu}, 8);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[3], 1.0f);
  EXPECT_EQ(f[6], 1.0f);
  EXPECT_EQ(f[5], 0.0f);
  EXPECT_EQ(run(__glUnpack565ToFloat, &op, std::vector<uint16_t>{0xF800, 0x07E0}, 6),
            (std::vector<GLfloat>{1, 0, 0, 0, 1, 0}));
  // The top bit is dropped here and three floats come out per pixel; the ARGB form below reads the
  // same words but delivers that bit as the fourth float.
  EXPECT_EQ(run(__glUnpackX1555ToFloat, &op, std::vector<uint16_t>{0x801F, 0x7C00}, 6),
            (std::vector<GLfloat>{0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(run(__glUnpackARGB1555ToFloat, &op, std::vector<uint16_t>{0x801F, 0x7C00}, 8),
            (std::vector<GLfloat>{0, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(run(__glUnpackARGB4444ToFloat, &op, std::vector<uint16_t>{0xF00F, 0x0F00}, 8),
            (std::vector<GLfloat>{0, 0, 1, 1, 1, 0, 0, 0}));
}

TEST(Unpackers, RawIntegersKeepTheirValue) {
  PixelHarness h;
  PixelOpRecord op = row(2, 1);
  EXPECT_EQ(run(__glByteToFloat, &op, std::vector<int8_t>{-3, 127}, 2), (std::vector<GLfloat>{-3, 127}));
  EXPECT_EQ(run(__glUShortToFloat, &op, std::vector<uint16_t>{65535, 7}, 2), (std::vector<GLfloat>{65535, 7}));
  EXPECT_EQ(run(__glIntToFloat, &op, std::vector<int32_t>{-70000, 5}, 2), (std::vector<GLfloat>{-70000, 5}));
  // Two components on each of two pixels make four values. 0x80000000 must come out positive,
  // which shows that the words are read as unsigned.
  op.source.components = 2;
  EXPECT_EQ(run(__glUIntToFloatB, &op, std::vector<uint32_t>{1, 2, 3, 0x80000000u}, 4),
            (std::vector<GLfloat>{1, 2, 3, 2147483648.0f}));
}

TEST(Unpackers, BitmapRowsInBothBitOrders) {
  PixelHarness h;
  PixelOpRecord op = row(6, 1);
  // The row starts at bit 3 of the first byte and runs into the second. MSB first, 0x10 has
  // exactly that bit set and 0xC0 supplies the sixth pixel; its second set bit lies past the span
  // and must not be read as a pixel.
  op.source.bitOffset = 3;
  const std::vector<uint8_t> bits{0x10, 0xC0};
  EXPECT_EQ(run(__glUnpackBitmapToFloat, &op, bits, 6), (std::vector<GLfloat>{1, 0, 0, 0, 0, 1}));
  op.source.lsbFirst = 1;
  const std::vector<uint8_t> lsb{0x08, 0x02};
  EXPECT_EQ(run(__glUnpackBitmapToFloat, &op, lsb, 6), (std::vector<GLfloat>{1, 0, 0, 0, 0, 0}));
  // A shrinking zoom keeps bits 0, 2 and 5.
  op = row(6, 1);
  op.spanWidth = 3;
  // Each run is the distance from one kept pixel to the next: 0, then 0 + 2 = 2, then 2 + 3 = 5.
  int32_t runs[3] = {2, 3, 1};
  op.zoomRuns = runs;
  const std::vector<uint8_t> alternate{0xA4};   // 1 0 1 0 0 1 0 0
  EXPECT_EQ(run(__glUnpackBitmapToFloatZoomed, &op, alternate, 3), (std::vector<GLfloat>{1, 1, 1}));
}

TEST(Unpackers, ClampsAndTheirBounds) {
  PixelHarness h;
  PixelOpRecord op = row(4, 1);
  // Comparisons with NaN are false, so a clamp must be arranged so that a failed comparison
  // selects 0. NaN passed through would also fail here, because it is not equal to itself.
  const std::vector<GLfloat> values{1.5f, -0.25f, NAN, 0.5f};
  EXPECT_EQ(run(__glClampUnitUnpack, &op, values, 4), (std::vector<GLfloat>{1, 0, 0, 0.5f}));
  EXPECT_EQ(run(__glClampUnitPack, &op, values, 4), (std::vector<GLfloat>{1, 0, 0, 0.5f}));
  EXPECT_EQ(run(__glClampNonNegativePack, &op, values, 4), (std::vector<GLfloat>{1.5f, 0, 0, 0.5f}));
}

TEST(Expansions, ScaledAndUnscaledFormsFillWhatTheFormatLacks) {
  PixelHarness h;
  // Green gets a maximum of its own so that a scaled form using the wrong channel's maximum is
  // noticed: 0.5 becomes 31.5 in green but 127.5 in red and blue.
  h->frontBuffer.channelMax[1] = 63.0f;
  PixelOpRecord op = row(1, 2);
  const std::vector<GLfloat> la{0.5f, 1.0f};
  EXPECT_EQ(run(__glExpandLuminanceAlphaScaled, &op, la, 4), (std::vector<GLfloat>{127.5f, 31.5f, 127.5f, 255.0f}));
  EXPECT_EQ(run(__glExpandLuminanceAlpha, &op, la, 4), (std::vector<GLfloat>{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(run(__glExpandRedAlpha, &op, la, 4), (std::vector<GLfloat>{0.5f, 0, 0, 1.0f}));
  const std::vector<GLfloat> one{0.25f};
  EXPECT_EQ(run(__glExpandGreen, &op, one, 4), (std::vector<GLfloat>{0, 0.25f, 0, 1}));
  EXPECT_EQ(run(__glExpandGreenScaled, &op, one, 4), (std::vector<GLfloat>{0, 15.75f, 0, 255}));
  EXPECT_EQ(run(__glExpandAlphaScaled, &op, one, 4), (std::vector<GLfloat>{0, 0, 0, 63.75f}));
  EXPECT_EQ(run(__glExpandIntensity, &op, one, 4), (std::vector<GLfloat>{0.25f, 0.25f, 0.25f, 0.25f}));
  const std::vector<GLfloat> four{0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(run(__glExpandAbgr, &op, four, 4), (std::vector<GLfloat>{0.4f, 0.3f, 0.2f, 0.1f}));
  EXPECT_EQ(run(__glExpandBgra, &op, four, 4), (std::vector<GLfloat>{0.3f, 0.2f, 0.1f, 0.4f}));
  EXPECT_EQ(run(__glExpandBgr, &op, four, 4), (std::vector<GLfloat>{0.3f, 0.2f, 0.1f, 1.0f}));
  EXPECT_EQ(run(__glClearAlpha, &op, four, 4), (std::vector<GLfloat>{0.1f, 0.2f, 0.3f, 0.0f}));
  // Dividing by each channel's maximum undoes the scaling: 255 / 255 is 1 and 127.5 / 255 is 0.5.
  const std::vector<GLfloat> units{255.0f, 63.0f, 0.0f, 127.5f};
  std::vector<GLfloat> n = run(__glNormalizeRgba, &op, units, 4);
  EXPECT_FLOAT_EQ(n[0], 1.0f);
  EXPECT_FLOAT_EQ(n[3], 0.5f);
}

TEST(RowRepairs, SwapsAlignsAndZoomedPicks) {
  PixelHarness h;
  PixelOpRecord op = row(2, 2);
  // Two 16-bit components make a 4-byte pixel, so two pixels cover all eight bytes. With
  // components set to 1 below, the word swap reverses each group of four instead.
  op.source.pixelBytes = 4;
  const uint8_t shorts[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t out[9] = {};
  __glSwapShortsUnpack(h.get(), &op, shorts, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{2, 1, 4, 3, 6, 5, 8, 7}));
  op.source.components = 1;
  __glSwapWordsUnpack(h.get(), &op, shorts, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5}));
  std::memset(out, 0, sizeof out);
  // The source starts at an odd address. Two pixels of one short each copy bytes 2 to 5, and the
  // fifth output byte must stay 0.
  __glAlignShortsUnpack(h.get(), &op, shorts + 1, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{2, 3, 4, 5, 0}));
  // Keep source pixels 0 and 2 of four (runs 2, then the closing 1), two
  // bytes each.
  op = row(4, 1);
  op.spanWidth = 2;
  op.source.pixelBytes = 2;
  int32_t runs[2] = {2, 2};
  op.zoomRuns = runs;
  std::memset(out, 0, sizeof out);
  __glPickZoomedShorts(h.get(), &op, shorts, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{1, 2, 5, 6, 0}));
  std::memset(out, 0, sizeof out);
  __glSwapShortsZoomed(h.get(), &op, shorts, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{2, 1, 6, 5, 0}));
  std::memset(out, 0, sizeof out);
  // This proc steps one byte per source pixel although pixelBytes is still 2, so pixels 0 and 2
  // are the bytes 1 and 3.
  __glPickZoomed1Byte(h.get(), &op, shorts, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{1, 3, 0}));
}

TEST(RowRepairs, ZoomedWalksNeverWriteMoreThanTheSpan) {
  PixelHarness h;
  PixelOpRecord op = row(100, 1);
  op.spanWidth = 3;
  op.source.pixelBytes = 4;
  // The span's three pixels, not the row's width of 100, must end the walk. Three 4-byte words
  // fill bytes 0 to 11, so byte 12 is the guard and byte 11 proves that the last word was written.
  int32_t runs[3] = {1, 1, 1};   // runs that would walk the whole row
  op.zoomRuns = runs;
  std::vector<uint8_t> in(400, 9);
  std::vector<uint8_t> out(12 + 1, 0);
  __glPickZoomedWords(h.get(), &op, in.data(), out.data());
  EXPECT_EQ(out[12], 0);
  EXPECT_EQ(out[11], 9);
}
}  // namespace
