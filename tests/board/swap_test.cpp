// Buffer swaps of window contexts through the library's wglSwapBuffers:
// blits of the back buffer, the flip chain of a window that covers the
// display, the swap interval, swap hints, lost surfaces and display-mode
// changes, read back from the stand-in DirectDraw's record and screen.
#include "board_window_fixture.h"
#include <thread>
#include "host/window_test_hooks.h"

namespace {
constexpr DWORD kFlipChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;

// Global because the exit hook is a plain function with no fixture to write to; SetUp empties it
// for each test.
std::vector<UINT> exitCodes;
void recordExit(UINT code) { exitCodes.push_back(code); }

class Swap : public BoardWindowTest {
 protected:
  void SetUp() override {
    BoardWindowTest::SetUp();
    exitCodes.clear();
    // With the hook in place a process exit is recorded and the caller runs on, so a test can look
    // at the state afterwards.
    HostTestSetExitHook(recordExit);
    // Sleeps return at once, so the retry loops for busy surfaces cost no real time.
    HostTestSetSleepHook([](DWORD) {});
  }

  // The blits to the primary, without the 1 x 1 blit of a flip.
  static std::vector<DDrawBltRecord> screenBlits() {
    // Keeps a record if it has a source surface other than its own destination. That drops blits
    // without a source as well as the one a flip makes from the primary onto itself.
    std::vector<DDrawBltRecord> out;
    for (const DDrawBltRecord& b : HostDDrawTestBlits())
      if (b.source && b.source != b.dest) out.push_back(b);
    return out;
  }

  // Fills the back surface with pixel values that name their element.
  static void paintBack(IDirectDrawSurface* back) {
    // The pitch is in bytes, so a row is found through the byte pointer before the cast to 16-bit
    // pixels.
    LONG pitch = 0;
    uint8_t* memory = surfaceMemory(back, &pitch);
    DDSurfaceDesc d = describeSurface(back);
    for (DWORD y = 0; y < d.height; ++y)
      for (DWORD x = 0; x < d.width; ++x)
        reinterpret_cast<uint16_t*>(memory + y * pitch)[x] = static_cast<uint16_t>((y & 0x7F) << 9 | (x & 0x1FF));
  }
  // Must stay the same formula as in paintBack. Element (18, 11) gives 11 * 512 + 18 = 5650.
  // Values repeat every 512 columns and 128 rows, and (0, 0) gives 0, the same as a screen pixel
  // never drawn.
  static uint32_t elementValue(int x, int y) { return static_cast<uint32_t>((y & 0x7F) << 9 | (x & 0x1FF)); }
};

// Right and bottom are exclusive edges, so 0, 0, 1, 1 is a single pixel.
bool sameRect(const RECT& r, LONG l, LONG t, LONG rr, LONG b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

TEST_F(Swap, AWindowOfTheDisplaySizeFlipsAndBlitsOnePixelOntoItself) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  DDrawCounts counts = HostDDrawTestCounts();
  // Make-current has already claimed the display for this window, before any swap; the flip chain
  // depends on this level.
  EXPECT_EQ(counts.cooperativeLevel, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  EXPECT_EQ(counts.cooperativeWindow, window());
  IDirectDrawSurface* primary = surfaceWithCaps(kFlipChainCaps);
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(boardValue("flipChainActive"), 1);
  HostDDrawTestClearRecords();
  EXPECT_TRUE(wglSwapBuffers(dc()));
  auto flips = HostDDrawTestFlips();
  ASSERT_EQ(flips.size(), 1u);
  EXPECT_EQ(flips[0].surface, primary);
  EXPECT_EQ(flips[0].flags, DDFLIP_WAIT);
  EXPECT_EQ(flips[0].result, DD_OK);
  auto blits = HostDDrawTestBlits();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].dest, primary);
  EXPECT_EQ(blits[0].source, primary);
  EXPECT_TRUE(sameRect(blits[0].destRect, 0, 0, 1, 1));
  EXPECT_TRUE(sameRect(blits[0].sourceRect, 0, 0, 1, 1));
  EXPECT_EQ(blits[0].flags, 0u);
}

TEST_F(Swap, OnePixelSmallerBlitsTheBackBufferToTheWindowOnTheScreen) {
  // Each size misses the display's by one pixel in one direction, so both width and height must
  // match for a flip chain.
  for (auto size : {std::pair{1023, 768}, std::pair{1024, 767}}) {
    SCOPED_TRACE(size.first);
    // Run by hand so that the second size starts from a fresh driver; the SetUp after it leaves
    // the fixture ready for the framework's own TearDown.
    TearDown();
    SetUp();
    ASSERT_TRUE(makeCurrent({.width = size.first, .height = size.second}));
    EXPECT_EQ(HostDDrawTestCounts().cooperativeLevel, DDSCL_NORMAL);
    EXPECT_EQ(boardValue("flipChainActive"), 0);
    IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
    ASSERT_NE(back, nullptr);
    HostDDrawTestClearRecords();
    EXPECT_TRUE(wglSwapBuffers(dc()));
    EXPECT_TRUE(HostDDrawTestFlips().empty());
    auto blits = screenBlits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].source, back);
    EXPECT_TRUE(blits[0].clipped);
    EXPECT_EQ(blits[0].flags, DDBLT_WAIT);
    EXPECT_TRUE(sameRect(blits[0].destRect, 0, 0, size.first, size.second));
    EXPECT_TRUE(sameRect(blits[0].sourceRect, 0, 0, size.first, size.second));
  }
}

TEST_F(Swap, TheScreenShowsTheBackBufferFromTheWindowsOffsetInItsAlignedBuffer) {
  ASSERT_TRUE(makeCurrent({.width = 40, .height = 30, .x = 50, .y = 60}));
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  ASSERT_NE(back, nullptr);
  // 64-byte alignment of 16-bit pixels: the buffer starts at x 32, the
  // window 18 pixels into it; rows are the screen's.
  EXPECT_EQ(describeSurface(back).width, 1024u);
  paintBack(back);
  HostDDrawTestClearRecords();
  EXPECT_TRUE(wglSwapBuffers(dc()));
  auto blits = screenBlits();
  ASSERT_EQ(blits.size(), 1u);
  // At 2 bytes a pixel, x 50 is byte 100, which rounds down to byte 64, or pixel 32. The window
  // thus starts at 50 - 32 = 18 in the buffer and ends at 18 + 40 = 58.
  EXPECT_TRUE(sameRect(blits[0].sourceRect, 18, 0, 58, 30));
  EXPECT_TRUE(sameRect(blits[0].destRect, 50, 60, 90, 90));
  for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {17, 11}})
    EXPECT_EQ(HostDDrawTestScreenPixel(50 + x, 60 + y), elementValue(18 + x, y)) << x << "," << y;
  // The pixels just outside, at x 49 and at 50 + 40 = 90, must keep their 0.
  EXPECT_EQ(HostDDrawTestScreenPixel(49, 60), 0u);
  EXPECT_EQ(HostDDrawTestScreenPixel(90, 60), 0u);
}

TEST_F(Swap, AWindowPartlyCoveredByALaterOneLeavesTheCoveredPartAlone) {
  ASSERT_TRUE(makeCurrent({.width = 64, .height = 64}));
  // Created later, so it lies on top. It covers x 32 to 131 and y 16 to 31, which hides columns 32
  // to 63 of those rows; the pixels below are picked on both sides of these edges.
  HWND above = HostCreateWindow(32, 16, 100, 16, nullptr);
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  paintBack(back);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  EXPECT_EQ(HostDDrawTestScreenPixel(31, 20), elementValue(31, 20));
  EXPECT_EQ(HostDDrawTestScreenPixel(32, 20), 0u);
  EXPECT_EQ(HostDDrawTestScreenPixel(63, 31), 0u);
  EXPECT_EQ(HostDDrawTestScreenPixel(40, 32), elementValue(40, 32));
  EXPECT_EQ(HostDDrawTestScreenPixel(40, 15), elementValue(40, 15));
  HostDestroyWindow(above);
}

TEST_F(Swap, ASwapHintBlitsOnlyItsRectangleAndTheNextSwapTheWholeWindow) {
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 100}));
  ASSERT_TRUE(addSwapHint(10, 20, 30, 40));
  HostDDrawTestClearRecords();
  EXPECT_TRUE(wglSwapBuffers(dc()));
  EXPECT_TRUE(wglSwapBuffers(dc()));
  auto blits = screenBlits();
  ASSERT_EQ(blits.size(), 2u);
  // Hints count y from the bottom, as GL does, and rectangles from the top: 100 - 20 - 40 = 40 is
  // the top edge and 100 - 20 = 80 the bottom.
  EXPECT_TRUE(sameRect(blits[0].destRect, 10, 40, 40, 80));
  EXPECT_TRUE(sameRect(blits[0].sourceRect, 10, 40, 40, 80));
  // The first swap used the hint up.
  EXPECT_TRUE(sameRect(blits[1].destRect, 0, 0, 100, 100));
}

TEST_F(Swap, HintsAreClampedToTheWindow) {
  ASSERT_TRUE(makeCurrent({.width = 100, .height = 100, .x = 64, .y = 32}));
  ASSERT_TRUE(addSwapHint(-10, 90, 30, 40));
  ASSERT_TRUE(addSwapHint(80, -5, 40, 10));
  HostDDrawTestClearRecords();
  EXPECT_TRUE(wglSwapBuffers(dc()));
  auto blits = screenBlits();
  ASSERT_EQ(blits.size(), 1u);
  // Clamped, the first hint covers x 0 to 20 and rows 0 to 10, the second x 80 to 100 and rows 95
  // to 100. They are joined into one enclosing rectangle, here the whole window, not blitted one
  // by one.
  EXPECT_TRUE(sameRect(blits[0].sourceRect, 0, 0, 100, 100));
  EXPECT_TRUE(sameRect(blits[0].destRect, 64, 32, 164, 132));
}

TEST_F(Swap, TheIntervalSetsTheFlipFlags) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  struct Case {
    int interval;
    BOOL accepted;
    DWORD flags;
    int readBack;
  };
  // Flag 1 is DDFLIP_WAIT, and interval 0 adds DDFLIP_NOVSYNC, 8, to make 9. From 2 to 4 the
  // interval goes into the top byte: 3 gives 0x3000001. The order of the rows matters: 5 and -1
  // are refused and must leave the interval 1 set just before them.
  const Case cases[] = {{0, TRUE, 9, 0},           {2, TRUE, 0x2000001, 2}, {3, TRUE, 0x3000001, 3},
                        {4, TRUE, 0x4000001, 4}, {1, TRUE, 1, 1},           {5, FALSE, 1, 1},
                        {-1, FALSE, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    EXPECT_EQ(swapIntervalEXT(c.interval), c.accepted);
    EXPECT_EQ(getSwapIntervalEXT(), c.readBack);
    HostDDrawTestClearRecords();
    EXPECT_TRUE(wglSwapBuffers(dc()));
    auto flips = HostDDrawTestFlips();
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(flips[0].flags, c.flags);
  }
}

TEST_F(Swap, AFailedFlipIsTriedAgainWithWaitAloneWhichStays) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  // Interval 0 makes the first try's flags, 9, differ from the retry's 1.
  ASSERT_TRUE(swapIntervalEXT(0));
  HostDDrawTestClearRecords();
  HostDDrawTestFail(DDrawCall::Flip, DDERR_GENERIC, 1);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  auto flips = HostDDrawTestFlips();
  ASSERT_EQ(flips.size(), 2u);
  EXPECT_EQ(flips[0].flags, 9u);
  EXPECT_NE(flips[0].result, DD_OK);
  EXPECT_EQ(flips[1].flags, 1u);
  EXPECT_EQ(flips[1].result, DD_OK);
  // The fallback is kept: the interval now reads 1, so later swaps wait for the retrace again.
  EXPECT_EQ(getSwapIntervalEXT(), 1);
}

TEST_F(Swap, WhenBothFlipsFailTheSwapSaysSoAndNothingIsExchanged) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  const int64_t drawn = contextValue("drawnAddress");
  // Two failures, enough for the first flip and its retry.
  HostDDrawTestFail(DDrawCall::Flip, DDERR_GENERIC, 2);
  EXPECT_FALSE(wglSwapBuffers(dc()));
  lockDrawable();
  EXPECT_EQ(contextValue("drawnAddress"), drawn);
  EXPECT_EQ(contextValue("frontBufferName"), GL_FRONT);
}

TEST_F(Swap, EveryContextOnTheWindowTakesTheExchangeOfAFlip) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  const int64_t video = boardValue("videoBase");
  const int64_t front = contextValue("frontSurfaceAddress");
  const int64_t back = contextValue("backSurfaceAddress");
  // The visible buffer of the chain is the primary, which starts at the base of video memory.
  EXPECT_EQ(front, video);
  EXPECT_EQ(contextValue("drawnAddress"), back);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  lockDrawable();
  EXPECT_EQ(contextValue("frontBufferName"), GL_BACK);
  EXPECT_EQ(contextValue("backBufferName"), GL_FRONT);
  EXPECT_EQ(contextValue("drawnAddress"), front);
  EXPECT_EQ(contextValue("drawnBufferBase"), front);
  // The register holds an offset from the video base, so drawing into the primary gives 0; after
  // the second flip below it is back - video.
  EXPECT_EQ(contextValue("colourAddressRegister"), 0);
  // The new address has yet to reach the chip, so the context must be marked for sending its
  // registers.
  EXPECT_NE(contextValue("boardDirty"), 0);

  // A second context on the window starts from the exchange that holds now.
  HGLRC second = wglCreateContext(dc());
  ASSERT_TRUE(wglMakeCurrent(dc(), second));
  lockDrawable();
  EXPECT_EQ(contextValue("frontBufferName"), GL_BACK);
  EXPECT_EQ(contextValue("drawnAddress"), front);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  lockDrawable();
  EXPECT_EQ(contextValue("frontBufferName"), GL_FRONT);
  EXPECT_EQ(contextValue("drawnAddress"), back);
  EXPECT_EQ(contextValue("colourAddressRegister"), back - video);
  ASSERT_TRUE(wglMakeCurrent(nullptr, 0));
  EXPECT_TRUE(wglDeleteContext(second));
}

TEST_F(Swap, AThreadWithoutAContextSwapsAndTheContextTakesTheExchange) {
  ASSERT_TRUE(makeCurrent({.width = 1024, .height = 768}));
  const int64_t front = contextValue("frontSurfaceAddress");
  BOOL swapped = FALSE;
  // Fetched here so that the other thread does not touch the fixture. The join orders its write to
  // swapped before the read.
  HDC windowDc = dc();
  std::thread other([&] { swapped = wglSwapBuffers(windowDc); });
  other.join();
  EXPECT_TRUE(swapped);
  lockDrawable();
  EXPECT_EQ(contextValue("frontBufferName"), GL_BACK);
  EXPECT_EQ(contextValue("drawnAddress"), front);
}

TEST_F(Swap, AMemoryDcHasNothingToSwap) {
  ASSERT_TRUE(makeCurrent({.kind = Drawable::MemoryDc}));
  EXPECT_FALSE(wglSwapBuffers(dc()));
}

TEST_F(Swap, ALostBackBufferIsRestoredAndTheSwapReportsFailure) {
  ASSERT_TRUE(makeCurrent());
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  HostDDrawTestLoseSurface(back);
  // Restoring a surface brings back its memory but not its picture, so this swap has nothing valid
  // to show and returns false; the next one works.
  EXPECT_FALSE(wglSwapBuffers(dc()));
  EXPECT_EQ(back->IsLost(), DD_OK);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(Swap, ADisplayModeChangeMakesTheSurfacesAgain) {
  ASSERT_TRUE(makeCurrent());
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  paintBack(back);
  HostTestChangeDisplayMode(800, 600, 16, 0xF800, 0x07E0, 0x001F);
  EXPECT_FALSE(wglSwapBuffers(dc()));
  // Looked up again, since the surface found before the mode change is not the one now in use.
  IDirectDrawSurface* again = surfaceWithCaps(kOffScreenVideoCaps);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->IsLost(), DD_OK);
  EXPECT_EQ(describeSurface(again).width, 800u);   // the new screen's pitch
  paintBack(again);
  EXPECT_TRUE(wglSwapBuffers(dc()));
  EXPECT_EQ(HostDDrawTestScreenPixel(5, 7), elementValue(5, 7));
  EXPECT_EQ(lockBuffer(0x20), 1);
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(Swap, ADisplayModeChangeToAnotherPixelSizeStoresColoursInTheNewLayout) {
  ASSERT_TRUE(makeCurrent());
  // The new masks give each colour a whole byte of a 32-bit pixel.
  HostTestChangeDisplayMode(800, 600, 32, 0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_FALSE(wglSwapBuffers(dc()));
  ASSERT_TRUE(exitCodes.empty());
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The clear must be complete before the surface's memory is read directly.
  glFinish();
  IDirectDrawSurface* back = surfaceWithCaps(kOffScreenVideoCaps);
  ASSERT_NE(back, nullptr);
  LONG pitch = 0;
  const uint8_t* memory = surfaceMemory(back, &pitch);
  // Full red and blue without green give 0xFF00FF. The mask drops the top byte, which holds no
  // colour in this layout.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(memory + 3 * pitch)[4] & 0xFFFFFF, 0xFF00FFu);
}

TEST_F(Swap, ADisplayModeChangeWhoseSurfacesCannotBeMadeEndsTheProcess) {
  ASSERT_TRUE(makeCurrent());
  HostTestChangeDisplayMode(800, 600, 16, 0xF800, 0x07E0, 0x001F);
  // A count of -1 fails every attempt, so trying again cannot rescue the swap.
  HostDDrawTestFail(DDrawCall::CreateSurface, DDERR_OUTOFVIDEOMEMORY, -1);
  EXPECT_FALSE(wglSwapBuffers(dc()));
  ASSERT_FALSE(exitCodes.empty());
  // The first code is the one that counts: the hook returns, so the caller runs on past the point
  // where a real process would have ended.
  EXPECT_EQ(exitCodes[0], 0u);
  HostDDrawTestClearFailures();
}

TEST_F(Swap, ABusySurfaceIsWaitedForABoundedNumberOfTimesAndTheLockFails) {
  ASSERT_TRUE(makeCurrent());
  // Static so that the captureless hook can reach it, and set to 0 separately because a repeated
  // run of the test would keep the old count.
  static int waits;
  waits = 0;
  HostTestSetSleepHook([](DWORD ms) {
    if (ms == 2000) ++waits;
  });
  // Fails just the locks of off-screen plain surfaces, such as the back buffer, for as long as the
  // failure stays set.
  HostDDrawTestFail(DDrawCall::Lock, DDERR_SURFACEBUSY, -1, DDSCAPS_OFFSCREENPLAIN);
  EXPECT_EQ(lockBuffer(0x4), 0);
  EXPECT_GT(waits, 0);
  EXPECT_LE(waits, 8);
  HostDDrawTestClearFailures();
  // The failed lock leaves nothing held, so the same lock works once the surface is free.
  EXPECT_EQ(lockBuffer(0x4), 1);
}

TEST_F(Swap, ASurfaceLostForGoodFailsTheLock) {
  ASSERT_TRUE(makeCurrent());
  HostDDrawTestLoseSurface(surfaceWithCaps(kOffScreenVideoCaps));
  HostDDrawTestFail(DDrawCall::Restore, DDERR_GENERIC, -1);
  EXPECT_EQ(lockBuffer(0x4), 0);
  HostDDrawTestClearFailures();
  // The surface is still lost at this point; the lock restores it by itself now that Restore works
  // again.
  EXPECT_EQ(lockBuffer(0x4), 1);
}
}  // namespace
