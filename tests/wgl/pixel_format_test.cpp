// Offered pixel formats, their descriptors and setting one on a window.
#include "window_test_fixture.h"

namespace {
// Covers the formats offered to window DCs: their number and descriptors, the rules for describing
// and setting them, and the choice of the closest one. The fixture leaves loading to the tests, so
// those that change the desktop, depth support, environment or registry do it before loadDriver.
// Format indices start at 1; on the default desktop 1 is single buffered and 2 double buffered.
class PixelFormatTest : public WindowSystemTest {
 protected:
  bool loadsAtSetUp() override { return false; }
  // Each call makes a new window, so the DC returned has no format set yet.
  HDC windowDc() { return HostGetDC(HostCreateWindow(0, 0, 64, 48, nullptr)); }
};

// Each channel is given as a bit count and a shift. The call with 16, 5, 11, 6, 5, 5, 0 describes
// 565: red is 5 bits from bit 11 (0xF800), green 6 from bit 5 (0x07E0), blue 5 from bit 0
// (0x001F). Alpha must be absent in every case.
void expectColor(const PixelFormatDescriptor& p, int bits, int r, int rs, int g, int gs, int b, int bs) {
  EXPECT_EQ(p.colorBits, bits);
  EXPECT_EQ(p.redBits, r);
  EXPECT_EQ(p.redShift, rs);
  EXPECT_EQ(p.greenBits, g);
  EXPECT_EQ(p.greenShift, gs);
  EXPECT_EQ(p.blueBits, b);
  EXPECT_EQ(p.blueShift, bs);
  EXPECT_EQ(p.alphaBits, 0);
}

TEST_F(PixelFormatTest, TheDefault565DesktopOffersASingleAndADoubleBufferedFormat) {
  loadDriver();
  HDC dc = windowDc();
  ASSERT_EQ(formatCount(dc), 2);
  PixelFormatDescriptor single = describeFormat(dc, 1), twice = describeFormat(dc, 2);
  EXPECT_EQ(single.size, 40);
  EXPECT_EQ(single.version, 1);
  // 0x34 is 0x04 + 0x10 + 0x20 and 0x25 is 0x01 + 0x04 + 0x20: both draw to a window and support
  // OpenGL, but only the single-buffered one supports GDI and only the other has the double-buffer
  // bit.
  EXPECT_EQ(single.flags, 0x34u);
  EXPECT_EQ(twice.flags, 0x25u);
  for (const PixelFormatDescriptor& p : {single, twice}) {
    expectColor(p, 16, 5, 11, 6, 5, 5, 0);
    EXPECT_EQ(p.pixelType, kPfdTypeRgba);
    EXPECT_EQ(p.depthBits, 16);
    EXPECT_EQ(p.stencilBits, 8);
    EXPECT_EQ(p.accumBits, 64);
    EXPECT_EQ(p.accumRedBits, 16);
    EXPECT_EQ(p.auxBuffers, 0);
  }
}

TEST_F(PixelFormatTest, DeepDepthAddsThe32BitDepthFormats) {
  HostTestSetDeepDepthSupport(TRUE);
  loadDriver();
  HDC dc = windowDc();
  ASSERT_EQ(formatCount(dc), 4);
  // The 32-bit depth formats come after the 16-bit ones, so indices 1 and 2 keep their meaning and
  // 3 and 4 repeat the same pair of flags.
  const int depths[] = {16, 16, 32, 32};
  const DWORD flags[] = {0x34, 0x25, 0x34, 0x25};
  for (int i = 0; i < 4; ++i) {
    PixelFormatDescriptor p = describeFormat(dc, i + 1);
    EXPECT_EQ(p.depthBits, depths[i]) << i;
    EXPECT_EQ(p.flags, flags[i]) << i;
  }
}

// The masks go to HostTestSetDesktop as they are. Where formats is 0 the descriptor loop does not
// run, so colorBits is not looked at.
struct DesktopCase {
  int bits;
  DWORD r, g, b;
  int formats;
  int colorBits;
};

class DesktopFormats : public PixelFormatTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(DesktopFormats, OnlyTheDesktopsLayoutWithoutAlphaAndWithSixGreenBitsOrEightIsOffered) {
  const DesktopCase& c = GetParam();
  HostTestSetDesktop(1280, 1024, c.bits, c.r, c.g, c.b);
  loadDriver();
  HDC dc = windowDc();
  // 565 and 32-bit 888 desktops give two formats; 555, with only five green bits, gives none, and
  // neither do 24 and 8 bits.
  ASSERT_EQ(formatCount(dc), c.formats);
  for (int i = 1; i <= c.formats; ++i) {
    PixelFormatDescriptor p = describeFormat(dc, i);
    EXPECT_EQ(p.colorBits, c.colorBits);
    EXPECT_EQ(p.alphaBits, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopFormats,
                         ::testing::Values(DesktopCase{16, 0xF800, 0x07E0, 0x001F, 2, 16},
                                           DesktopCase{16, 0x7C00, 0x03E0, 0x001F, 0, 0},
                                           DesktopCase{32, 0xFF0000, 0xFF00, 0xFF, 2, 32},
                                           DesktopCase{24, 0, 0, 0, 0, 0},
                                           DesktopCase{8, 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<DesktopCase>& info) {
                           // The mask widths are part of the name because GoogleTest needs unique
                           // ones: the two 16-bit rows become 16Bits565 and 16Bits555. Zero masks
                           // add nothing, so the 24-bit row is just 24Bits.
                           const DesktopCase& c = info.param;
                           std::string name = std::to_string(c.bits) + "Bits";
                           for (DWORD mask : {c.r, c.g, c.b})
                             if (mask) name += std::to_string(__builtin_popcount(mask));
                           return name;
                         });

TEST_F(PixelFormatTest, ForcePrimaryPitchFromTheEnvironmentBeatsTheRegistry) {
  // The two sources disagree on purpose: the single double-buffered format left below shows that
  // the environment's 0 won over the registry's 1.
  setenv("Ruro3Z.ForcePrimaryPitch", "0", 1);
  HostTestRegistrySet("SOFTWARE\\Korvel\\Panelkeep\\Current Settings", "Ruro3Z.ForcePrimaryPitch", 1);
  loadDriver();
  HDC dc = windowDc();
  ASSERT_EQ(formatCount(dc), 1);
  EXPECT_EQ(describeFormat(dc, 1).flags, 0x25u);
}

TEST_F(PixelFormatTest, ForcePrimaryPitchZeroInTheRegistryAloneAlsoDropsSingleBuffering) {
  HostTestRegistrySet("SOFTWARE\\Korvel\\Panelkeep\\Current Settings", "Ruro3Z.ForcePrimaryPitch", 0);
  loadDriver();
  EXPECT_EQ(formatCount(windowDc()), 1);
}

TEST_F(PixelFormatTest, DescriptionsCopyTheSmallerSizeAndRefuseFormatsOutOfRange) {
  loadDriver();
  HDC dc = windowDc();
  auto describe = entry<int (*)(HDC, int, UINT, PixelFormatDescriptor*)>("DrvDescribePixelFormat");
  PixelFormatDescriptor p;
  // The fill pattern marks bytes the driver did not write. Eight bytes hold size, version and
  // flags, so pixelType is the first field that must keep 0xAB.
  std::memset(&p, 0xAB, sizeof p);
  EXPECT_EQ(describe(dc, 2, 8, &p), 2);
  EXPECT_EQ(p.size, 40);
  EXPECT_EQ(p.flags, 0x25u);
  EXPECT_EQ(p.pixelType, 0xAB);   // beyond the 8 bytes asked for
  // Success returns the highest index, 2, and not the index asked for. Indices 3 and 0 fall
  // outside 1 to 2 and return 0, but without a descriptor even index 7 just yields the count.
  EXPECT_EQ(describe(dc, 1, 0, &p), 2);
  EXPECT_EQ(describe(dc, 3, 40, &p), 0);
  EXPECT_EQ(describe(dc, 0, 40, &p), 0);
  EXPECT_EQ(describe(dc, 7, 40, nullptr), 2);
}

TEST_F(PixelFormatTest, AFormatIsSetOnceAndTheDcReadsItOnlyAfterTheDriverAccepted) {
  loadDriver();
  HDC dc = windowDc();
  EXPECT_EQ(HostGetPixelFormat(dc), 0);
  // A refused index leaves the DC without a format and does not use up its one chance: format 2 is
  // still accepted afterwards.
  EXPECT_FALSE(HostSetPixelFormat(dc, 3, nullptr));
  EXPECT_EQ(HostGetPixelFormat(dc), 0);
  EXPECT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  EXPECT_EQ(HostGetPixelFormat(dc), 2);
  EXPECT_FALSE(HostSetPixelFormat(dc, 2, nullptr));
  EXPECT_FALSE(HostSetPixelFormat(dc, 1, nullptr));
  EXPECT_EQ(HostGetPixelFormat(dc), 2);
}

TEST_F(PixelFormatTest, AMetafileDcHasNoFormats) {
  loadDriver();
  HDC meta = HostCreateMetaFileDC();
  EXPECT_EQ(formatCount(meta), 0);
  EXPECT_FALSE(HostSetPixelFormat(meta, 1, nullptr));
  HostDeleteDC(meta);
}

TEST_F(PixelFormatTest, ChoosePixelFormatFindsTheClosestOfferedFormat) {
  loadDriver();
  HDC dc = windowDc();
  PixelFormatDescriptor wanted{};
  wanted.size = sizeof wanted;
  wanted.version = 1;
  wanted.flags = kPfdDrawToWindow | kPfdSupportOpenGl | kPfdDoubleBuffer;
  // No offered format has 24 bits of colour or depth, so the nearest must do, and the
  // double-buffer flag decides between 2 and 1.
  wanted.colorBits = 24;
  wanted.depthBits = 24;
  EXPECT_EQ(HostChoosePixelFormat(dc, &wanted), 2);
  wanted.flags = kPfdDrawToWindow | kPfdSupportOpenGl;
  EXPECT_EQ(HostChoosePixelFormat(dc, &wanted), 1);
  // Neither window format can draw to a bitmap, and this flag is a requirement and not a
  // preference, so nothing is chosen.
  wanted.flags |= kPfdDrawToBitmap;
  EXPECT_EQ(HostChoosePixelFormat(dc, &wanted), 0);
}
}  // namespace
