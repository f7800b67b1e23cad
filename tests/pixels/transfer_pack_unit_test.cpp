// The pixel fragment proc with recording texture, fog and store procs, the
// shift and offset procs at their limits, the packers at the ends of their
// ranges, and the fragment picker's choice.
#include <string>
#include "gl/pixels/frame_span_procs.h"
#include "gl/pixels/span_procs.h"
#include "gl/raster/frame_buffers.h"
#include "pixel_harness.h"

namespace {
struct Recorded {
  std::vector<std::string> steps;
  GLfloat s = -1, t = -1, lambda = -1, eye = -1;
  Fragment stored{};
};
// The procs are plain function pointers with no argument for test data, so they reach their record
// through this global. It must point to a live Recorded before any of them is called.
Recorded* recorded = nullptr;

// Changes red, as the fog proc changes green, so the stored fragment shows whether each step's
// result was carried on to the next.
void recordTexture(RenderingContext*, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lambda) {
  recorded->steps.push_back("texture");
  recorded->s = s, recorded->t = t, recorded->lambda = lambda;
  color[0] = 7.0f;
}
void recordFog(RenderingContext*, Fragment* f, GLfloat eye) {
  recorded->steps.push_back("fog");
  recorded->eye = eye;
  f->color[1] = 9.0f;
}
// Copies the fragment rather than keeping the pointer, since the caller's fragment need not
// outlive the call.
void recordStore(ColorBuffer*, const Fragment* f) {
  recorded->steps.push_back("store");
  recorded->stored = *f;
}

TEST(PixelFragmentProc, TexturesAtUnitZeroWhateverTheActiveUnitThenFogsThenStores) {
  PixelHarness h;
  Recorded r;
  recorded = &r;
  // The fragment proc receives only the color buffer, so it finds its context through this header
  // link.
  h->frontBuffer.header.context = h.get();
  h->activeTexture = 1;
  h->textureActive[0] = 1;
  h->enables |= EnableFog;
  // Unit 1 is the active one but holds very different coordinates. The expected s = 2 / 4 = 0.5
  // and t = 3 / 4 = 0.75 can come only from unit 0, divided by q.
  const GLfloat unit0[4] = {2.0f, 3.0f, 0.0f, 4.0f}, unit1[4] = {100.0f, 200.0f, 0.0f, 1.0f};
  std::memcpy(h->rasterPos.texCoords[0], unit0, sizeof unit0);
  std::memcpy(h->rasterPos.texCoords[1], unit1, sizeof unit1);
  h->rasterPos.eyeCoords[2] = -5.0f;
  h->textureFragmentProc = recordTexture;
  h->fogFragmentProc = recordFog;
  h->storeFragment = recordStore;
  const Fragment f{10, 11, 12, {1.0f, 2.0f, 3.0f, 4.0f}};
  __glPixelFragmentProc(&h->frontBuffer, &f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"texture", "fog", "store"}));
  EXPECT_EQ(r.s, 0.5f);
  EXPECT_EQ(r.t, 0.75f);
  EXPECT_EQ(r.lambda, 1.0f);
  EXPECT_EQ(r.eye, -5.0f);
  EXPECT_EQ(r.stored.x, 10);
  EXPECT_EQ(r.stored.z, 12u);
  EXPECT_EQ(r.stored.color[0], 7.0f);
  EXPECT_EQ(r.stored.color[1], 9.0f);

  // q = 0: the coordinates become 0. Without the procedures their steps are skipped.
  h->rasterPos.texCoords[0][3] = 0.0f;
  r.steps.clear();
  __glPixelFragmentProc(&h->frontBuffer, &f);
  EXPECT_EQ(r.s, 0.0f);
  EXPECT_EQ(r.t, 0.0f);
  // Texture and fog are still enabled at this point; the null procedures alone must make their
  // steps drop out.
  h->textureFragmentProc = nullptr;
  h->fogFragmentProc = nullptr;
  r.steps.clear();
  __glPixelFragmentProc(&h->frontBuffer, &f);
  EXPECT_EQ(r.steps, (std::vector<std::string>{"store"}));
  // The same constant fragment is used again, so red back at 1 shows that the earlier change to 7
  // was made on a copy.
  EXPECT_EQ(r.stored.color[0], 1.0f);

  // The picker: the plain store without texture or fog.
  h->textureActive[0] = 0;
  h->enables &= ~uint32_t(EnableFog);
  __glChoosePixelProcs(h.get());
  // With neither effect on, the picker installs the store itself, which spares the extra call. Fog
  // alone, as tested next, is enough to bring back the full procedure.
  EXPECT_EQ(h->pixelFragmentProc, recordStore);
  h->enables |= EnableFog;
  __glChoosePixelProcs(h.get());
  EXPECT_EQ(h->pixelFragmentProc, __glPixelFragmentProc);
  // The record is local to this test, so the global must not keep pointing to it.
  recorded = nullptr;
}

// One span of `in`, `inputs` floats a pixel.
std::vector<GLfloat> run(PixelSpanProc proc, RenderingContext* ctx, PixelOpRecord* op, std::vector<GLfloat> in,
                         size_t outFloats, size_t inputs = 1) {
  // The span width follows from the input, which must hold whole pixels; any width set in the
  // record before is overwritten. outFloats must cover all that the proc writes, as there is no
  // guard here. Floats left unwritten stay at -99.
  op->spanWidth = op->width = int32_t(in.size() / inputs);
  std::vector<GLfloat> out(outFloats, -99.0f);
  proc(ctx, op, in.data(), out.data());
  return out;
}

TEST(ShiftOffset, ArithmeticRightShiftsLimitedLeftShiftsAndMaskedMaps) {
  PixelHarness h;
  PixelOpRecord op{};
  op.dest.format = GL_COLOR_INDEX;
  h->visualConfig.colorBits = 8;
  // A negative shift goes right and rounds down: -7 becomes -4, where a division that truncates
  // would give -3.
  h->pixelIndexShift = -1;
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {7.0f, -7.0f}, 2), (std::vector<GLfloat>{3.0f, -4.0f}));
  h->pixelIndexShift = 40;   // 40 modulo 32 is 8, not above 8 bits
  // 1 shifted left by 8 is 256, which does not fit in 8 bits, yet it comes out unmasked in this
  // path.
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {1.0f}, 1), (std::vector<GLfloat>{256.0f}));
  h->pixelIndexShift = 60;   // 28 is still above 8: the bit count
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {1.0f}, 1), (std::vector<GLfloat>{256.0f}));
  h->pixelIndexShift = -40;   // far right shifts keep the sign
  // Shifting right by more than the word's width must settle at -1 for negative and 0 for positive
  // values. 3e10 does not fit in 32 bits and still has to give 0.
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {-5.0f, 5.0f, 3e10f}, 3),
            (std::vector<GLfloat>{-1.0f, 0.0f, 0.0f}));
  h->visualConfig.colorBits = 32;
  // 32 is not above the 32 color bits, so it is not reduced. The 1 is shifted out completely and
  // only the offset 3 remains; a shift wrapped to 0 would give 4.
  h->pixelIndexShift = 32;
  h->pixelIndexOffset = 3;
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {1.0f}, 1), (std::vector<GLfloat>{3.0f}));
  h->pixelIndexShift = 0;
  h->pixelIndexOffset = 0;

  // S_TO_S of 4 entries: value 6 reads entry 2.
  GLint stencilMap[4] = {10, 11, 12, 13};
  PixelMap& s = h->pixelMaps[GL_PIXEL_MAP_S_TO_S - GL_PIXEL_MAP_I_TO_I];
  // The map will point to an array on the stack that is destroyed before the harness is, so the
  // old entry is put back at the end. EXPECT does not leave the function on failure, so the
  // restore still runs.
  const PixelMap saved = s;
  s = {4, stencilMap};
  h->pixelMapStencil = 1;
  h->visualConfig.stencilBits = 8;
  // The index is masked with size - 1: 6 & 3 is 2 and -1 & 3 is 3, so a negative value stays
  // within the map.
  EXPECT_EQ(run(__glShiftOffsetStencilSpan, h.get(), &op, {6.0f, -1.0f}, 2), (std::vector<GLfloat>{12.0f, 13.0f}));
  s = saved;

  // Into RGBA: the I_TO_x maps whatever GL_MAP_COLOR; one-entry defaults give 0.
  op.dest.format = GL_RGBA;
  GLfloat red[2] = {0.0f, 1.0f};
  PixelMap& r = h->pixelMaps[GL_PIXEL_MAP_I_TO_R - GL_PIXEL_MAP_I_TO_I];
  const PixelMap savedRed = r;
  r = {2, red};
  // With two entries, 3 & 1 picks 1.0, scaled to 255, and 2 & 1 picks 0. Alpha is 0 as well,
  // because it too comes from its one-entry map and not from a default of 1.
  EXPECT_EQ(run(__glShiftOffsetIndexSpan, h.get(), &op, {3.0f, 2.0f}, 8),
            (std::vector<GLfloat>{255.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
  r = savedRed;
}

TEST(ScaleBias, DepthClampsAndNaNGivesZero) {
  PixelHarness h;
  PixelOpRecord op{};
  h->pixelDepthScale = 2.0f;
  // Scaling comes before the clamp: 0.75 * 2 is 1.5 and is cut to 1, while 0.25 gives 0.5.
  EXPECT_EQ(run(__glScaleBiasDepthSpan, h.get(), &op, {0.75f, 0.25f, -1.0f, std::nanf("")}, 4),
            (std::vector<GLfloat>{1.0f, 0.5f, 0.0f, 0.0f}));
}

TEST(ColorTransfer, MapsClampsAndDefaultComponents) {
  PixelHarness h;
  PixelOpRecord op{};
  h->pixelColorScale[0] = 2.0f;
  h->pixelColorBias[3] = 0.5f;
  h->pixelPathFlags[0] = 1;
  __glChoosePixelProcs(h.get());
  // Red is 0.6 * 2, clamped to 1 and scaled to 255, then 0.25 * 2 = 0.5, or 127.5. The missing
  // alpha starts as 1, and the bias of 0.5 takes it to 1.5 before the clamp.
  EXPECT_EQ(run(__glTransferRed, h.get(), &op, {0.6f, 0.25f}, 8),
            (std::vector<GLfloat>{255.0f, 0.0f, 0.0f, 255.0f, 127.5f, 0.0f, 0.0f, 255.0f}));
  // Luminance is copied to all three colors before the scale, so red is doubled to 127.5 while
  // green and blue stay at 63.75. Alpha 0 plus the bias gives 127.5.
  EXPECT_EQ(run(__glTransferLuminanceAlpha, h.get(), &op, {0.25f, 0.0f}, 4, 2),
            (std::vector<GLfloat>{127.5f, 63.75f, 63.75f, 127.5f}));
  h->pixelColorScale[0] = 1.0f;
  h->pixelColorBias[0] = -1.0f;
  EXPECT_EQ(run(__glTransferRed, h.get(), &op, {0.6f, 1.0f}, 8)[4], 0.0f);
  h->pixelColorBias[0] = 0.0f;
  // A two-entry R_TO_R map: 0.49 lands on entry 0, 0.5 on entry 1.
  GLfloat ramp[2] = {0.0f, 1.0f};
  PixelMap& m = h->pixelMaps[GL_PIXEL_MAP_R_TO_R - GL_PIXEL_MAP_I_TO_I];
  const PixelMap saved = m;
  m = {2, ramp};
  h->pixelMapColor = 1;
  EXPECT_EQ(run(__glTransferRedAlpha, h.get(), &op, {0.49f, 1.0f, 0.5f, 1.0f}, 8, 2)[4], 255.0f);
  EXPECT_EQ(run(__glTransferRedAlpha, h.get(), &op, {0.49f, 1.0f}, 4, 2)[0], 0.0f);
  // The byte table agrees with the span proc.
  __glBuildUByteRgbaTransferTables(h.get());
  EXPECT_EQ(h->ubyteRgbaTransferValid, 1);
  // 125 / 255 is about 0.490 and 128 / 255 about 0.502, so these two bytes fall on either side of
  // the map's switch at 0.5. The table has to be built while the ramp is installed, before the
  // restore below.
  EXPECT_EQ(h->ubyteRgbaTransferTables[0][125], 0.0f);
  EXPECT_EQ(h->ubyteRgbaTransferTables[0][128], 255.0f);
  m = saved;
}

TEST(IndexTables, ShiftOffsetMapsAndMask) {
  PixelHarness h;
  h->frontBuffer.channelMaxInt[0] = 255;
  h->pixelIndexShift = -1;
  __glBuildUByteIndexTransferTable(h.get());
  EXPECT_EQ(h->ubyteIndexTransferTable[7], 3.0f);   // truncated without a map
  h->pixelIndexShift = 1;
  h->pixelIndexOffset = 300;
  __glBuildUByteIndexTransferTable(h.get());
  // (2 << 1) + 300 is 304, and the mask from channelMaxInt brings it to 48. The table form
  // therefore masks where the span form above does not.
  EXPECT_EQ(h->ubyteIndexTransferTable[2], GLfloat(304 & 255));
  h->pixelIndexShift = 40;   // unlimited in the tables, and still defined
  __glBuildUByteIndexToRgbaTables(h.get());
  EXPECT_EQ(h->ubyteIndexToRgbaTables[0][1], 0.0f);
  EXPECT_EQ(h->ubyteIndexToRgbaValid, 1);
}

// One packer row. The input holds whole pixels, so its size must be a multiple of components, and
// the bytes are in little-endian memory order.
struct PackCase {
  const char* name;
  PixelSpanProc proc;
  int32_t components;
  std::vector<GLfloat> in;
  std::vector<uint8_t> bytes;
};
class Packers : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packers, Bytes) {
  const PackCase& c = GetParam();
  PixelHarness h;
  PixelOpRecord op{};
  op.dest.components = c.components;
  op.spanWidth = op.width = int32_t(c.in.size()) / c.components;
  std::vector<uint8_t> out(c.bytes.size() + 1, 0xCC);
  c.proc(h.get(), &op, c.in.data(), out.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), c.bytes);
  EXPECT_EQ(out.back(), 0xCC);
}

// Defined ahead of the table on purpose: objects in one source file are initialized in order, and
// the table copies this value.
const GLfloat kNaN = std::nanf("");
// Normalized bytes round, 0.5 * 255 = 127.5 giving 128. Signed types floor (max * f - 1) / 2, so
// 0.5 gives 63.25 and then 63. Packed fields truncate: 0.99 in 332 gives 6, 6 and 2, or 0xDA, and
// an alpha of 0.999 leaves the single bit clear. Unsigned 1.0 gives 0xFFFFF700 and larger input
// saturates at 0xFFFFFFFF. Index packers keep the low bits, 300 becoming 44, and the signed ones
// clear the sign, so -1 gives 127.
const PackCase kPackCases[] = {
    {"UByteRounds", __glFloatToUByteScaled, 1, {0.5f, 1.0f, 0.0f, 2.0f, -1.0f, kNaN}, {128, 255, 0, 255, 0, 0}},
    {"ByteFloors", __glFloatToByteScaled, 1, {1.0f, -1.0f, 0.5f, 3.0f}, {127, 0x80, 63, 127}},
    {"ShortFloors", __glFloatToShortScaled, 1, {-1.0f}, {0x00, 0x80}},
    {"UIntOfOne", __glFloatToUIntScaled, 1, {1.0f}, {0x00, 0xF7, 0xFF, 0xFF}},
    {"UIntSaturates", __glFloatToUIntScaled, 1, {1.0000005f, 2.0f}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"IntOfMinusOne", __glFloatToIntScaled, 1, {-1.0f}, {0x80, 0x04, 0x00, 0x80}},
    {"Rgb565", __glPackRGB565, 3, {1.0f, 0.5f, 0.0f}, {0xE0, 0xFB}},
    {"Rgb332Truncates", __glPackRGB332, 3, {0.99f, 0.99f, 0.99f}, {0xDA}},
    {"Rgba5551AlphaBit", __glPackRGBA5551, 4, {0.0f, 0.0f, 0.0f, 0.999f, 0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 1, 0}},
    {"Argb1555", __glPackARGB1555, 4, {1.0f, 0.0f, 0.0f, 1.0f}, {0x00, 0xFC}},
    {"Argb4444", __glPackARGB4444, 4, {0.0f, 1.0f, 0.0f, 1.0f}, {0xF0, 0xF0}},
    {"Rgb1555Opaque", __glPackRGB1555Opaque, 3, {0.0f, 0.0f, 1.0f}, {0x1F, 0x80}},
    {"Rgba1010102", __glPackRGBA1010102, 4, {1.0f, 0.0f, 0.0f, 1.0f}, {0x03, 0x00, 0xC0, 0xFF}},
    {"Rgba4444", __glPackRGBA4444, 4, {1.0f, 0.0f, 0.0f, 0.0f}, {0x00, 0xF0}},
    {"IndexLowBits", __glPackUByteSpan, 1, {300.0f, 2.9f}, {44, 2}},
    {"ByteIndexSignCleared", __glPackByteSpan, 1, {-1.0f}, {127}},
    {"ShortIndexSignCleared", __glPackShortSpan, 1, {-1.0f}, {0xFF, 0x7F}},
    {"IntIndexSignCleared", __glPackIntSpan, 1, {-1.0f}, {0xFF, 0xFF, 0xFF, 0x7F}},
    {"UIntIndexLarge", __glPackUIntSpan, 1, {4294967040.0f, 1e30f}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"RawComponents", __glPackUShortComponents, 2, {65535.0f, 3.7f}, {0xFF, 0xFF, 3, 0}},
};
INSTANTIATE_TEST_SUITE_P(Table, Packers, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapPacker, PartialBytesKeepTheirOtherBits) {
  PixelHarness h;
  PixelOpRecord op{};
  // The two pixels fall in the middle of a byte, so the packer must read the byte, replace two
  // bits and keep the other six.
  op.dest.bitOffset = 3;
  op.spanWidth = op.width = 2;
  const GLfloat two[2] = {1.0f, 0.0f};
  uint8_t byte = 0xA5;   // 101 00 101
  __glPackBitmapSpan(h.get(), &op, two, &byte);
  EXPECT_EQ(byte, 0xB5);   // only bits 4-3 replaced: 1, 0
  op.dest.lsbFirst = 1;
  byte = 0xA5;
  __glPackBitmapSpan(h.get(), &op, two, &byte);
  EXPECT_EQ(byte, 0xAD);   // bits 3-4 from the low end: 1, 0
  // A whole row of 8 + 4 from offset 0, MSB first.
  op.dest.lsbFirst = 0;
  op.dest.bitOffset = 0;
  op.spanWidth = op.width = 12;
  // Only the lowest bit of each value counts: 3, 2, 1, 0 pack as 1, 0, 1, 0. The span ends after
  // four bits of the second byte, so its old low nibble 0xF survives and the byte becomes 0xAF.
  const GLfloat row[12] = {1, 1, 1, 1, 0, 0, 0, 0, 3, 2, 1, 0};
  uint8_t bytes[2] = {0x00, 0x0F};
  __glPackBitmapSpan(h.get(), &op, row, bytes);
  EXPECT_EQ(bytes[0], 0xF0);
  EXPECT_EQ(bytes[1], 0xAF);
}

TEST(FragmentPicker, TheTestsInEffectChooseTheProcedure) {
  PixelHarness h;
  h->drawBuffer = GL_BACK;
  h->drawColorBuffer = &h->frontBuffer;
  // The record procs serve only as addresses to compare in this test; nothing calls them, so the
  // global record may stay null.
  h->frontBuffer.storePixel = recordStore;
  __glChooseFragmentProcs(h.get());
  EXPECT_EQ(h->storeFragment, recordStore);
  EXPECT_EQ(h->writeFragmentColor, recordStore);
  h->rasterModeFlags = RasterAlphaTest | RasterDepthBuffer;
  __glChooseFragmentProcs(h.get());
  // Turning on the alpha and depth tests replaces the direct store with a table entry. The index 5
  // ties the flags to the table's order, so reordering FragmentProcPicks breaks this check.
  EXPECT_EQ(h->storeFragment, FragmentProcPicks[5]);
  h->drawBuffer = GL_NONE;
  __glChooseFragmentProcs(h.get());
  EXPECT_EQ(h->storeFragment, FragmentProcPicks[5]);
  // With no draw buffer the choice by tests stays the same, and only the color write at the end is
  // swapped for something other than the buffer's own store.
  EXPECT_NE(h->writeFragmentColor, recordStore);
}
}  // namespace
