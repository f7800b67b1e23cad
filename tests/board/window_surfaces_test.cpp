// Where a window context's buffers live: surfaces in the stand-in's video
// memory with the pitch and alignment rules, system memory for stencil,
// plain memory when video memory runs out, and the staging surface.
#include "board_window_fixture.h"

namespace {
class WindowSurfaces : public BoardWindowTest {
 protected:
  bool loadsAtSetUp() override { return false; }
  void load() { loadDriver(); }
};

TEST_F(WindowSurfaces, BuffersShareTheScreensPitchAndLieInVideoMemoryExceptStencil) {
  load();
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 50}));
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  IDirectDrawSurface* depth = surfaceWithCaps(DDSCAPS_ZBUFFER | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
  IDirectDrawSurface* stencil = surfaceWithCaps(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  ASSERT_TRUE(back && depth && stencil);
  // The width is the screen's 1024 pixels, not the window's 100; only the height of 50 comes from
  // the window.
  EXPECT_EQ(describeSurface(back).width, 1024u);
  EXPECT_EQ(describeSurface(back).height, 50u);
  DDSurfaceDesc d = describeSurface(depth);
  EXPECT_EQ(d.width, 1024u);
  EXPECT_EQ(d.zBufferBitDepth, 16u);
  EXPECT_EQ(describeSurface(stencil).width, 1024u);
  const uintptr_t video = HostDDrawTestLocalMemoryBase();
  for (IDirectDrawSurface* s : {back, depth}) {
    auto at = reinterpret_cast<uintptr_t>(surfaceMemory(s));
    EXPECT_GT(at, video);
    EXPECT_EQ(at % 64, 0u);
  }
  EXPECT_EQ(lockBuffer(0x40), 1);
}

// The aligned width depends on the window's position as well as its size: columns 40 to 140 widen
// to 32 and 160, multiples of 32 pixels, which gives 128.
TEST_F(WindowSurfaces, WithoutForcedPitchBuffersTakeTheWindowsAlignedWidth) {
  setenv("Ruro3Z.ForcePrimaryPitch", "0", 1);
  load();
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 50, .x = 40}));
  // 64 bytes of 16-bit pixels: from x 32 to x 160.
  EXPECT_EQ(describeSurface(surfaceWithCaps(kOffScreenVideoCaps)).width, 128u);
  EXPECT_EQ(describeSurface(surfaceWithCaps(DDSCAPS_ZBUFFER)).width, 128u);
}

TEST_F(WindowSurfaces, WithoutVideoMemoryTheBuffersFallBackToPlainMemory) {
  // This holds a 1024 by 768 screen of 16-bit pixels plus 4096 bytes. At a pitch of 2048 bytes the
  // rest is two rows, far short of the 50 the window needs, and the second argument leaves no
  // aperture to fall back on.
  HostDDrawTestSetVideoMemory(1024 * 768 * 2 + 4096, 0);
  load();
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 50}));
  EXPECT_EQ(surfaceWithCaps(kOffScreenVideoCaps), nullptr);
  EXPECT_EQ(surfaceWithCaps(DDSCAPS_ZBUFFER), nullptr);
  // Locking still succeeds although no matching surface exists, so the buffers remain usable by
  // software.
  EXPECT_EQ(lockBuffer(0x4), 1);
  EXPECT_EQ(lockBuffer(0x20), 1);
  // Nothing the chip could reach: the registers stay to be rebuilt.
  EXPECT_NE(contextValue("boardFlags") & 0x80000000, 0);
  EXPECT_FALSE(wglSwapBuffers(dc()));
}

TEST_F(WindowSurfaces, TheStagingSurfaceGoesToTheApertureWhenThereIsOne) {
  load();
  ASSERT_TRUE(makeCurrent());
  EXPECT_EQ(contextValue("stagingMemoryKind"), DDSCAPS_NONLOCALVIDMEM);
  EXPECT_NE(contextValue("stagingAddress"), 0);
  IDirectDrawSurface* staging = surfaceWithCaps(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_NONLOCALVIDMEM);
  ASSERT_NE(staging, nullptr);
  DDSurfaceDesc d = describeSurface(staging);
  EXPECT_EQ(d.width, 1024u);
  // 0x40000 / 1024 is 256 rows, and one more makes 257.
  EXPECT_EQ(d.height, 0x40000u / 1024u + 1);
}

TEST_F(WindowSurfaces, WithoutAnApertureTheStagingSurfaceIsInLocalMemory) {
  HostDDrawTestSetVideoMemory(16u << 20, 0);
  load();
  ASSERT_TRUE(makeCurrent());
  EXPECT_EQ(contextValue("stagingMemoryKind"), DDSCAPS_LOCALVIDMEM);
}

TEST_F(WindowSurfaces, TheFullScreenWindowGivesTheFlipChainBackWhenItGoes) {
  load();
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  // Checked before the teardown, so that the zero after it proves a release.
  EXPECT_EQ(boardValue("flipChainActive"), 1);
  HGLRC context = wglGetCurrentContext();
  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  ASSERT_TRUE(wglDeleteContext(context));
  // The flip chain is checked once the context is released and deleted and the window destroyed;
  // one DirectDraw object, reference and primary must outlive them.
  HostDestroyWindow(window());
  EXPECT_EQ(boardValue("flipChainActive"), 0);
  DDrawCounts counts = HostDDrawTestCounts();
  EXPECT_EQ(counts.cooperativeLevel, DDSCL_NORMAL);
  EXPECT_EQ(counts.objects, 1);
  EXPECT_EQ(counts.surfaces, 1);   // the plain primary of the process
  EXPECT_EQ(counts.primaries, 1);
  EXPECT_EQ(counts.clippers, 0);
  EXPECT_EQ(boardValue("directDrawRefs"), 1);
}
TEST_F(WindowSurfaces, TheDefaultFlipFlagsSettingIsTheFirstInterval) {
  setenv("Ruro3Z.DefaultFlipFlags", "9", 1);
  load();
  ASSERT_TRUE(makeCurrent());
  // The setting is kept unchanged as flags, while the extension reports it as interval 0.
  EXPECT_EQ(boardValue("swapIntervalFlags"), 9);
  EXPECT_EQ(getSwapIntervalEXT(), 0);
}

TEST_F(WindowSurfaces, FillsColourTheSurfacesAndTheFrontFillFollowsTheWindow) {
  load();
  ASSERT_TRUE(makeCurrent({.width = 40, .height = 30, .x = 50, .y = 60}));
  ASSERT_TRUE(fillBuffer(0x1, 2, 3, 4, 5, 0x1234));
  // The fill starts at (2, 3) in a window at (50, 60) and is 4 by 5, so it covers screen columns
  // 52 to 55 and rows 63 to 67; column 56 is the first outside.
  EXPECT_EQ(HostDDrawTestScreenPixel(52, 63), 0x1234u);
  EXPECT_EQ(HostDDrawTestScreenPixel(55, 67), 0x1234u);
  EXPECT_EQ(HostDDrawTestScreenPixel(56, 67), 0u);
  ASSERT_TRUE(fillBuffer(0x4, 18, 0, 2, 1, 0xBEEF));
  LONG pitch = 0;
  auto* back = reinterpret_cast<uint16_t*>(surfaceMemory(surfaceWithCaps(kOffScreenVideoCaps), &pitch));
  EXPECT_EQ(back[18], 0xBEEF);
  EXPECT_EQ(back[20], 0);
  ASSERT_TRUE(fillBuffer(0x20, 0, 1, 1, 1, 0xFFFF));
  auto* depth = surfaceMemory(surfaceWithCaps(DDSCAPS_ZBUFFER), &pitch);
  // The pitch counts bytes, so it is added before the cast to reach row 1.
  EXPECT_EQ(reinterpret_cast<uint16_t*>(depth + pitch)[0], 0xFFFF);
}

TEST_F(WindowSurfaces, APartlyCoveredWindowHasSeveralClipRectanglesInItsOwnCoordinates) {
  load();
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 80, .x = 10, .y = 20}));
  EXPECT_EQ(clipRects(), (std::vector<std::array<int32_t, 4>>{{0, 0, 100, 80}}));
  HWND above = HostCreateWindow(60, 40, 200, 20, nullptr);
  auto rects = clipRects();
  // The covering window's corner (60, 40) is (50, 20) relative to the window at (10, 20). What
  // stays visible is the full-width band above it, the left 50 columns beside it and the band
  // below.
  EXPECT_EQ(rects, (std::vector<std::array<int32_t, 4>>{{0, 0, 100, 20}, {0, 20, 50, 40}, {0, 40, 100, 80}}));
  HostMoveWindow(above, 60, 40, 200, 30);   // the list grows while it is asked for
  // DirectDraw gives this error when the caller's buffer is too small for the list; clipRects()
  // must still return the complete, current rectangles.
  HostDDrawTestFail(DDrawCall::GetClipList, DDERR_REGIONTOOSMALL, 1);
  EXPECT_EQ(clipRects(), (std::vector<std::array<int32_t, 4>>{{0, 0, 100, 20}, {0, 20, 50, 50}, {0, 50, 100, 80}}));
  HostMoveWindow(above, 500, 500, 10, 10);
  EXPECT_EQ(clipRects(), (std::vector<std::array<int32_t, 4>>{{0, 0, 100, 80}}));
  HostDestroyWindow(above);
}
}  // namespace
