// Memory device contexts: formats from the bitmap selected into them,
// contexts on them, and bitmaps changing under them.
#include "window_test_fixture.h"

namespace {
// Checks which pixel formats a memory DC gets from the bitmap selected into it, and how contexts
// bind to such DCs. The parameterised suite turns each BitmapCase row into a DC through
// makeMemoryDc, then either expects no format or sets format 1 and takes one context through bind,
// release, rebind and removal. The remaining tests cover a device-dependent bitmap, the separate
// lists of windows and bitmaps, and a DC made after another was deleted.
struct BitmapCase {
  const char* name;
  int bits;
  bool bitfields;
  bool topDown;
  int desktopBits;
  int colorBits;   // 0: no format
};

class MemoryDcFormats : public WindowSystemTest, public ::testing::WithParamInterface<BitmapCase> {
 protected:
  // The test loads the driver itself, because a row may first have to change the desktop depth.
  bool loadsAtSetUp() override { return false; }
};

TEST_P(MemoryDcFormats, TheBitmapsLayoutDecidesTheSingleBufferedFormat) {
  const BitmapCase& c = GetParam();
  if (c.desktopBits == 32) HostTestSetDesktop(1024, 768, 32, 0, 0, 0);
  loadDriver();
  HDC dc = makeMemoryDc(c.bits, 40, 30, c.topDown, c.bitfields);
  // Rows with 0, such as Rgb555 (16 bits without bitfields), must offer nothing and refuse format
  // 1, so there is no context to try.
  if (!c.colorBits) {
    EXPECT_EQ(formatCount(dc), 0);
    EXPECT_FALSE(HostSetPixelFormat(dc, 1, nullptr));
    return;
  }
  ASSERT_EQ(formatCount(dc), 1);
  PixelFormatDescriptor p = describeFormat(dc, 1);
  EXPECT_EQ(p.colorBits, c.colorBits);
  EXPECT_TRUE(p.flags & kPfdDrawToBitmap);
  EXPECT_FALSE(p.flags & kPfdDoubleBuffer);
  EXPECT_EQ(p.depthBits, 16);
  ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
  // A DC takes a format once: even the same index is refused the second time.
  EXPECT_FALSE(HostSetPixelFormat(dc, 1, nullptr));
  DHGLRC h = create(dc);
  ASSERT_NE(h, 0u);
  ASSERT_NE(set(dc, h), nullptr);
  EXPECT_TRUE(release(h));
  ASSERT_NE(set(dc, h), nullptr);
  // The context was made current again just above, so removal has to succeed without a release
  // before it.
  EXPECT_TRUE(remove(h));
}

INSTANTIATE_TEST_SUITE_P(
    Bitmaps, MemoryDcFormats,
    ::testing::Values(BitmapCase{"Xrgb32", 32, false, false, 16, 32}, BitmapCase{"Xrgb32TopDown", 32, false, true, 16, 32},
                      BitmapCase{"Bitfields565", 16, true, false, 16, 16},
                      BitmapCase{"Bitfields565TopDown", 16, true, true, 16, 16},
                      BitmapCase{"Xrgb32On32BitDesktop", 32, false, false, 32, 32},
                      BitmapCase{"Bitfields565On32BitDesktop", 16, true, true, 32, 16},
                      BitmapCase{"Rgb555", 16, false, false, 16, 0}, BitmapCase{"Rgb24", 24, false, false, 16, 0},
                      BitmapCase{"Palette8", 8, false, false, 16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using MemoryDc = WindowSystemTest;

TEST_F(MemoryDc, ADeviceDependentBitmapGetsNoFormat) {
  HDC dc = HostCreateCompatibleDC(nullptr);
  HostSelectObject(dc, HostCreateCompatibleBitmap(HostGetDC(nullptr), 16, 16));
  EXPECT_EQ(formatCount(dc), 0);
}

TEST_F(MemoryDc, TheFormatListsOfWindowsAndBitmapsAreKeptApart) {
  HDC window = HostGetDC(HostCreateWindow(0, 0, 16, 16, nullptr));
  HDC bitmap = makeMemoryDc(16, 16, 16, false, true);
  EXPECT_EQ(formatCount(window), 2);
  EXPECT_EQ(formatCount(bitmap), 1);
  // Asked again after the bitmap DC: if both kinds shared one list, the bitmap's single format
  // would show here instead of 2.
  EXPECT_EQ(formatCount(window), 2);
  EXPECT_EQ(describeFormat(window, 1).flags, 0x34u);
  EXPECT_EQ(describeFormat(bitmap, 1).flags & (kPfdDrawToWindow | kPfdDrawToBitmap), kPfdDrawToBitmap);
}

TEST_F(MemoryDc, ADeletedDcsHandleReusedByAnotherDcStartsAfresh) {
  HDC first = makeMemoryDc(32, 20, 20);
  ASSERT_TRUE(HostSetPixelFormat(first, 1, nullptr));
  DHGLRC h = create(first);
  ASSERT_NE(set(first, h), nullptr);
  EXPECT_TRUE(release(h));
  ASSERT_TRUE(HostDeleteDC(first));
  HDC second = makeMemoryDc(16, 8, 8, false, true);
  // Should the host reuse the handle, the format set on the deleted DC must not show through on
  // the new one.
  ASSERT_EQ(HostGetPixelFormat(second), 0);
  ASSERT_TRUE(HostSetPixelFormat(second, 1, nullptr));
  // The context is of the 32-bit format: it does not fit the new DC.
  HostSetLastError(0);
  EXPECT_EQ(set(second, h), nullptr);
  EXPECT_EQ(HostGetLastError(), 0xC00707D0u);
  // A context made for this DC's own format binds, so the refusal above came from the format and
  // not from the DC.
  DHGLRC h2 = create(second);
  EXPECT_NE(set(second, h2), nullptr);
}
}  // namespace
