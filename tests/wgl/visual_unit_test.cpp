// The VisualConfig made from a pixel format, and the pixel format table.
#include "driver_unit_fixture.h"
#include "pixel_formats.h"

namespace {
// Checks the built-in pixel format table, the VisualConfig derived from its entries, and the
// queries for desktop layout and deep depth. Entries are picked by fixed index, so reordering the
// table breaks these tests even when its contents stay right.
TEST(PixelFormatTable, EntriesFollowDepthBufferingAndLayout) {
  const PixelFormatDescriptor& single565 = PixelFormatTable[12];
  EXPECT_EQ(single565.flags, 0x34u);
  EXPECT_EQ(single565.depthBits, 16);
  EXPECT_EQ(single565.greenBits, 6);
  const PixelFormatDescriptor& double8888 = PixelFormatTable[29];
  EXPECT_EQ(double8888.flags, 0x25u);
  EXPECT_EQ(double8888.depthBits, 32);
  EXPECT_EQ(double8888.alphaBits, 8);
  EXPECT_EQ(double8888.alphaShift, 24);
  // The first entry has no depth buffer, yet the loop below still demands stencil and accumulation
  // bits of it.
  EXPECT_EQ(PixelFormatTable[0].depthBits, 0);
  for (const PixelFormatDescriptor& p : PixelFormatTable) {
    EXPECT_EQ(p.size, 40);
    EXPECT_EQ(p.accumBits, 64);
    EXPECT_EQ(p.stencilBits, 8);
  }
}

TEST(VisualFromFormat, FieldsMasksAndForcedDepthBits) {
  resetWindowStandIns();
  VisualConfig v;
  __wglVisualFromPixelFormat(&v, &PixelFormatTable[17]);
  EXPECT_EQ(v.visualFlags.rgba, 1);
  EXPECT_EQ(v.visualFlags.colorIndex, 0);
  EXPECT_EQ(v.visualFlags.doubleBuffer, 1);
  EXPECT_EQ(v.visualFlags.hasAccum, 1);
  EXPECT_EQ(v.visualFlags.hasDepth, 1);
  EXPECT_EQ(v.visualFlags.hasStencil, 1);
  EXPECT_EQ(v.channelMasks[0], 0xF800u);
  // A mask comes from a channel's width and shift: six green bits from bit 5 are 0x3F << 5, or
  // 0x07E0. A channel without bits, like alpha here, gives 0.
  EXPECT_EQ(v.channelMasks[1], 0x07E0u);
  EXPECT_EQ(v.channelMasks[2], 0x001Fu);
  EXPECT_EQ(v.channelMasks[3], 0u);
  EXPECT_EQ(v.colorBits, 16);
  EXPECT_EQ(v.indexBits, 16);
  EXPECT_EQ(v.accumAlphaBits, 16);
  EXPECT_EQ(v.depthBits, 16);
  EXPECT_EQ(v.memoryDrawable, 0u);
  __wglVisualFromPixelFormat(&v, &PixelFormatTable[24]);
  EXPECT_EQ(v.channelMasks[3], 0xFF000000u);

  // Only 24 and 32 override the entry's depth; other numbers and text that is no number leave it
  // at 16. The variable is changed between conversions, so each one must read it anew.
  const std::pair<const char*, int> forced[] = {{"24", 24}, {"32", 32}, {"16", 16}, {"100", 16},
                                                {"0", 16},  {"x", 16},  {"-8", 16}};
  for (const auto& [text, bits] : forced) {
    setenv("GLFORCEZBITS", text, 1);
    __wglVisualFromPixelFormat(&v, &PixelFormatTable[17]);
    EXPECT_EQ(v.depthBits, bits) << text;
  }
  // The environment belongs to the whole process, so a value left behind would alter the depth
  // seen by later tests.
  unsetenv("GLFORCEZBITS");
}


class DesktopQuery : public DriverUnitTest {};

TEST_F(DesktopQuery, TheDesktopFormatAndTheDeepDepthEscape) {
  HDC dc = HostGetDC(nullptr);
  ColorLayout l = __wglQueryDesktopFormat(dc);
  EXPECT_EQ(l.bits, 16);
  EXPECT_EQ(l.masks[1], 0x07E0u);
  HostTestSetDesktop(800, 600, 16, 0x7C00, 0x03E0, 0x001F);
  l = __wglQueryDesktopFormat(dc);
  EXPECT_EQ(l.masks[0], 0x7C00u);
  HostTestSetDesktop(800, 600, 24, 0, 0, 0);
  l = __wglQueryDesktopFormat(dc);
  EXPECT_EQ(l.bits, 24);
  // The desktop was set with zero masks, yet the layout must come back with a usable red mask.
  EXPECT_EQ(l.masks[0], 0xFF0000u);
  EXPECT_EQ(l.masks[3], 0u);
  EXPECT_EQ(__wglQueryDeepDepthSupport(), 0u);
  HostTestSetDeepDepthSupport(TRUE);
  EXPECT_EQ(__wglQueryDeepDepthSupport(), 1u);
}
}  // namespace
