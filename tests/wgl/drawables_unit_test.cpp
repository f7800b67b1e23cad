// Drawables: geometry and alignment, deferred notices and the drawable
// lock, swap hints, and the buffers of memory DCs.
#include <condition_variable>
#include <mutex>
#include <thread>
#include "driver_unit_fixture.h"
#include "memory_drawables.h"
#include "wgl_process.h"

namespace {
// Exercises drawables from both ends: through real make-current calls on windows and memory DCs,
// and by calling the resize and buffer routines on hand-built records. A window event sets bits in
// the notifyFlags of the bound context's record, and the context takes over the new geometry when
// it next locks its drawable, which is why many tests go event, check, lockAndUnlock, check.
// Buffers hang off the drawable record, which lives in the list at drawableListHead while
// something refers to it.
class Drawables : public DriverUnitTest {
 protected:
  // A context current on a fresh window; the window's drawable follows.
  RenderingContext* currentOnWindow(HWND window, int format = 2) {
    HDC dc = HostGetDC(window);
    // A format is chosen just when the DC reports none, so a window that already has one keeps it.
    if (!HostGetPixelFormat(dc)) {
      EXPECT_TRUE(HostSetPixelFormat(dc, format, nullptr));
    }
    // Kept in the fixture so that a test can release or delete the context afterwards.
    handle_ = DrvCreateContext(dc);
    EXPECT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    return __glGetCurrentContext();
  }
  WglContextRecord* recordOf(RenderingContext* ctx) { return ctx->imports.ownerRecord; }
  WglDrawableRecord* drawableOf(RenderingContext* ctx) { return recordOf(ctx)->drawable; }
  // The lock is the step that takes in pending notices; the unlock merely keeps the pair balanced.
  void lockAndUnlock(RenderingContext* ctx) {
    ctx->drawable->lockProc(ctx->drawable, ctx);
    ctx->drawable->unlockProc(ctx->drawable);
  }
  DHGLRC handle_ = 0;
};

TEST_F(Drawables, AResizeIsNotedAndTakenAtTheContextsNextLock) {
  HWND w = HostCreateWindow(10, 20, 64, 48, nullptr);
  RenderingContext* ctx = currentOnWindow(w);
  WglContextRecord* record = recordOf(ctx);
  lockAndUnlock(ctx);   // the resize notice of the make-current itself
  // The mask keeps the check to the low four bits, where the notices tested here sit.
  EXPECT_EQ(record->notifyFlags & 0xF, 0u);
  ASSERT_TRUE(HostMoveWindow(w, 10, 20, 100, 30));
  EXPECT_EQ(record->notifyFlags & 0xF, kNotifyResized);
  // The move has set the bit, yet the context keeps its old width of 64 until it locks.
  EXPECT_EQ(ctx->drawableWidth, 64);
  lockAndUnlock(ctx);
  EXPECT_EQ(record->notifyFlags & 0xF, 0u);
  EXPECT_EQ(ctx->drawableWidth, 100);
  EXPECT_EQ(ctx->drawableHeight, 30);
}

TEST_F(Drawables, ALoneMoveWaitsForAnotherNotice) {
  HWND w = HostCreateWindow(10, 20, 64, 48, nullptr);
  RenderingContext* ctx = currentOnWindow(w);
  WglContextRecord* record = recordOf(ctx);
  lockAndUnlock(ctx);
  ASSERT_TRUE(HostMoveWindow(w, 30, 40, 64, 48));
  EXPECT_EQ(record->notifyFlags & 0xF, kNotifyMoved);
  lockAndUnlock(ctx);
  // A move on its own survives the lock; once another bit joins it, the next lock clears both
  // together.
  EXPECT_EQ(record->notifyFlags & 0xF, kNotifyMoved);
  record->notifyFlags |= kNotifySwapped;   // as a swap leaves it
  lockAndUnlock(ctx);
  EXPECT_EQ(record->notifyFlags & 0xF, 0u);
}

TEST_F(Drawables, DestroyingTheWindowNotesItInTheBoundRecords) {
  HWND w = HostCreateWindow(0, 0, 16, 16, nullptr);
  RenderingContext* ctx = currentOnWindow(w);
  WglDrawableRecord* d = drawableOf(ctx);
  ASSERT_TRUE(HostDestroyWindow(w));
  EXPECT_TRUE(recordOf(ctx)->notifyFlags & kNotifyDestroyed);
  // The record outlives its window because the context is still bound to it, so d may still be
  // read here; its window and size are already reset.
  EXPECT_EQ(d->window, nullptr);
  EXPECT_EQ(d->width, 0);
  EXPECT_EQ(__wglFindDrawable(d->dc, nullptr), nullptr);   // never found by its old DC
  lockAndUnlock(ctx);
  EXPECT_FALSE(recordOf(ctx)->notifyFlags & kNotifyDestroyed);
  EXPECT_TRUE(DrvReleaseContext(handle_));
  // Releasing the one remaining binding takes the record off the list.
  EXPECT_EQ(drawableListHead.next, nullptr);
}

TEST_F(Drawables, AWindowWithoutAreaHasAnEmptyScreenRectangle) {
  HWND w = HostCreateWindow(-5, 7, 0, 12, nullptr);
  RenderingContext* ctx = currentOnWindow(w);
  WglDrawableRecord* d = drawableOf(ctx);
  // A width of 0 empties both dimensions: the requested height of 12 is not kept, nor does the
  // origin (-5, 7) show up in the screen rectangle.
  EXPECT_EQ(d->width, 0);
  EXPECT_EQ(d->height, 0);
  EXPECT_EQ(d->screenRect.left | d->screenRect.top | d->screenRect.right | d->screenRect.bottom, 0);
}

// One origin, size and alignment with the results expected for them; the test applies the same
// numbers to both axes.
struct AlignCase {
  int32_t origin, size, align;
  int32_t left, extent, offset;
};

TEST(DrawableAlignment, EdgesAlignOutwardAndTheOffsetIsANonNegativeModulo) {
  // Take {-5, 10, 32}: the left edge -5 goes down to -32, the right edge 5 goes up to 32, giving
  // an extent of 64 and an offset of -5 - (-32) = 27. Division that truncates toward zero would
  // put the left edge at 0 and break the negative cases.
  const AlignCase cases[] = {
      {0, 10, 32, 0, 32, 0},    {5, 10, 32, 0, 32, 5},    {-5, 10, 32, -32, 64, 27},
      {-32, 32, 32, -32, 32, 0}, {33, 31, 32, 32, 32, 1},  {-40, 100, 16, -48, 112, 8},
      {7, 9, 1, 7, 9, 0},
  };
  for (const AlignCase& c : cases) {
    WglDrawableRecord d{};
    VisualConfig v{};
    d.buffers.visualCopy = &v;
    d.buffers.lock = __wglCreateDrawableLock();
    d.buffers.alignX = d.buffers.alignY = c.align;
    d.originX = d.originY = c.origin;
    d.width = d.height = c.size;
    ASSERT_TRUE(__wglResizeDrawableBuffers(&d));
    EXPECT_EQ(d.buffers.alignedX, c.left) << c.origin << " " << c.align;
    EXPECT_EQ(d.buffers.extentWidth, c.extent) << c.origin << " " << c.align;
    EXPECT_EQ(d.buffers.offsetX, c.offset) << c.origin << " " << c.align;
    EXPECT_EQ(d.buffers.extentHeight, c.extent);
    __wglDropDrawableLock(d.buffers.lock);
  }
}

// A global, because fakeUpdate is installed as a plain function pointer and has nowhere else to
// take its answer from.
int updateResult;
int fakeUpdate(BufferDescription*, DrawableBuffers*, int32_t, int32_t) { return updateResult; }

TEST(DrawableResize, UpdateResultsSetTheReachableBitsOrFailTheResize) {
  WglDrawableRecord d{};
  VisualConfig v{};
  v.visualFlags.doubleBuffer = 1;
  d.buffers.visualCopy = &v;
  d.buffers.lock = __wglCreateDrawableLock();
  d.buffers.front.updateProc = d.buffers.back.updateProc = fakeUpdate;
  // Results 1 and 3 make the front and back buffers reachable, 16 succeeds with no buffer
  // reachable, and 0 fails the resize.
  for (int result : {1, 3, 16, 0}) {
    updateResult = result;
    // Set again for each round so that no round depends on what the one before left in the flag.
    d.buffers.changed = 1;
    BOOL ok = __wglResizeBuffers(&d);
    EXPECT_EQ(ok, result != 0) << result;
    if (result == 16) {
      EXPECT_EQ(d.buffers.reachableBuffers, 0u);
    } else if (result != 0) {
      EXPECT_EQ(d.buffers.reachableBuffers, kBufferFront | kBufferBack) << result;
    }
  }
  __wglDropDrawableLock(d.buffers.lock);
}

TEST_F(Drawables, SwapHintsGrowTheRegionAndKeepTheBoundingRectangle) {
  HWND w = HostCreateWindow(0, 0, 100, 80, nullptr);
  RenderingContext* ctx = currentOnWindow(w);
  DrawableBuffers* b = ctx->drawable;
  WglDrawableRecord* d = drawableOf(ctx);
  EXPECT_EQ(d->swapHintCapacity, 4);
  EXPECT_EQ(d->swapHints->headerSize, 32u);
  EXPECT_EQ(d->swapHints->type, 1u);
  // The hint is x, y, width, height with y counted from the bottom, while the stored rectangle
  // counts from the top: in a window 80 high, bottom is 80 - 20 = 60 and top is 60 - 5 = 55.
  ASSERT_TRUE(b->addSwapHint(b, 10, 20, 30, 5));
  SwapHintRect first = swapHintRects(d->swapHints)[0];
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.right, 40);
  EXPECT_EQ(first.bottom, 60);   // height - y
  EXPECT_EQ(first.top, 55);
  EXPECT_EQ(d->swapHints->rectBytes, 16u);
  // Four more hints make five, one past the initial capacity of 4, so the region doubles to 8 and
  // holds 5 * 16 = 80 bytes of rectangles.
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(b->addSwapHint(b, i, i, 1, 1));
  EXPECT_EQ(d->swapHintCapacity, 8);
  EXPECT_EQ(d->swapHints->count, 5u);
  EXPECT_EQ(d->swapHints->rectBytes, 80u);
  // The union of all five: left 1 and bottom 80 - 1 = 79 come from the hint at (1, 1), right 40
  // and top 55 from the first one.
  const SwapHintRect& bounds = d->swapHints->bounds;
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.right, 40);
  EXPECT_EQ(bounds.top, 55);
  EXPECT_EQ(bounds.bottom, 79);
  __wglClearSwapHintRects(b);
  EXPECT_EQ(d->swapHints->count, 0u);
  // Allocations fail from here on. Clearing kept the capacity of 8, so eight hints still fit
  // without memory; the ninth has to grow the region and is refused.
  HostTestFailAllocationAfter(0);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(b->addSwapHint(b, 0, 0, 1, 1));
  EXPECT_FALSE(b->addSwapHint(b, 0, 0, 1, 1));
  HostTestFailAllocationAfter(-1);
  EXPECT_EQ(d->swapHintCapacity, 8);
  // The refused hint left the region usable, and the same call now doubles it to 16.
  EXPECT_TRUE(b->addSwapHint(b, 0, 0, 1, 1));
  EXPECT_EQ(d->swapHintCapacity, 16);
}

TEST(MemoryBuffers, PitchesOfMemoryBuffersAndSections) {
  resetWindowStandIns();
  BufferDescription mem{};
  __wglInitMemoryBuffer(&mem, 32);
  // A width that already fills its alignment block gets another one: 8 elements of 4 bytes lead to
  // a pitch of 16 elements or 64 bytes, while the width of 7 below stays at 8 elements.
  ASSERT_EQ(__wglMemUpdate(&mem, nullptr, 8, 3), 16);
  EXPECT_EQ(mem.pitchElements, 16);
  EXPECT_EQ(mem.pitchBytes, 64);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(mem.bufferBase) % 32, 0u);
  ASSERT_EQ(__wglMemUpdate(&mem, nullptr, 7, 3), 16);
  EXPECT_EQ(mem.pitchElements, 8);
  __wglMemFree(&mem, nullptr);

  WglDrawableRecord d{};
  VisualConfig v{};
  // Masks of a 5-6-5 layout, 16 bits a pixel.
  v.channelMasks[0] = 0xF800, v.channelMasks[1] = 0x07E0, v.channelMasks[2] = 0x001F;
  d.buffers.visualCopy = &v;
  d.buffers.owner = &d;
  d.buffers.lock = __wglCreateDrawableLock();
  d.dc = HostCreateCompatibleDC(nullptr);
  BufferDescription depth{};
  __wglInitDibBuffer(&depth, 16);
  // Ten elements of 2 bytes need 20 bytes, and the row is padded to 32 bytes, or 16 elements.
  ASSERT_EQ(__wglDibUpdate(&depth, &d.buffers, 10, 4), 16);
  EXPECT_EQ(depth.pitchBytes, 32);
  EXPECT_EQ(depth.pitchElements, 16);
  EXPECT_EQ(depth.bytesPerElement, 2);
  EXPECT_EQ(depth.bytesPerElementLog2, 1);
  // A nonzero byte first, so that the zero read after the fill must come from fillProc.
  depth.bufferBase[0] = 0x77;
  depth.fillProc(&depth, &d.buffers, 0, 0, 16, 5, 0);
  EXPECT_EQ(depth.bufferBase[0], 0);

  // One failure is armed: the first update below fails and the same call right after it succeeds.
  HostTestFailDibSections(1);
  HostTestClearDebugOutput();
  EXPECT_EQ(__wglDibUpdate(&depth, &d.buffers, 12, 4), 0);
  // A failed update leaves a null base instead of a pointer to the old section.
  EXPECT_EQ(depth.bufferBase, nullptr);
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the line.
  EXPECT_EQ(HostTestDebugOutput().rfind("OGL ERR:DIB: Update: CreateDIBSection failed: 0x8 0x0\n", 0), 0u);
  EXPECT_EQ(__wglDibUpdate(&depth, &d.buffers, 12, 4), 16);
  __wglDibFree(&depth, &d.buffers);
  HostDeleteDC(d.dc);
  __wglDropDrawableLock(d.buffers.lock);
  // Checked last, when the section and the DC have both been given back.
  EXPECT_EQ(HostTestLiveGdiObjects(), 0);
}

TEST_F(Drawables, AMemoryDcsFrontBufferIsItsBitmapWhicheverWayUp) {
  for (bool topDown : {false, true}) {
    void* bits = nullptr;
    HDC dc = makeMemoryDc(32, 20, 10, topDown, false, &bits);
    ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
    handle_ = DrvCreateContext(dc);
    ASSERT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    RenderingContext* ctx = __glGetCurrentContext();
    DrawableBuffers* b = ctx->drawable;
    ASSERT_NE(b, nullptr);
    // The front buffer has no storage of its own here; it points at the bitmap's bits, with a
    // pitch of 20 * 4 = 80 bytes.
    EXPECT_EQ(b->front.bufferBase, bits);
    EXPECT_EQ(b->front.pitchBytes, 80);
    EXPECT_EQ(b->front.bytesPerElement, 4);
    EXPECT_EQ(b->topDown, topDown);
    EXPECT_EQ(ctx->yInverted, topDown);
    EXPECT_EQ(ctx->drawableWidth, 20);
    // Depth storage follows the bitmap's size, since there is no window to ask.
    EXPECT_EQ(b->depth.width, 20);
    EXPECT_EQ(b->depth.height, 10);
    EXPECT_EQ(b->back.bufferBase, nullptr);
    EXPECT_NE(b->accum.bufferBase, nullptr);
    // The context is deleted while still current, and the next round begins with a new DC and
    // context.
    EXPECT_TRUE(DrvDeleteContext(handle_));
  }
}

TEST_F(Drawables, SelectingAnotherBitmapMovesTheFrontBufferToItsBits) {
  void* firstBits = nullptr;
  void* secondBits = nullptr;
  HDC dc = makeMemoryDc(16, 20, 10, false, true, &firstBits);
  ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
  DHGLRC a = DrvCreateContext(dc), b = DrvCreateContext(dc);
  // Another thread keeps a second context bound: the drawable lives on.
  std::mutex m;
  std::condition_variable cv;
  int stage = 0;
  // The holder binds b and then sleeps until stage 2, so the drawable has a binding besides that
  // of a for as long as the main thread works on it.
  std::thread holder([&] {
    EXPECT_NE(DrvSetContext(dc, b, nullptr), nullptr);
    std::unique_lock<std::mutex> lock(m);
    stage = 1;
    cv.notify_all();
    cv.wait(lock, [&] { return stage == 2; });
    EXPECT_TRUE(DrvReleaseContext(b));
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // Waiting for stage 1 makes sure b is bound before a is.
    cv.wait(lock, [&] { return stage == 1; });
  }
  ASSERT_NE(DrvSetContext(dc, a, nullptr), nullptr);
  RenderingContext* ctx = __glGetCurrentContext();
  WglDrawableRecord* drawable = drawableOf(ctx);
  EXPECT_EQ(ctx->drawable->front.bufferBase, firstBits);
  ASSERT_NE(HostSelectObject(dc, makeDib(16, 40, 30, true, true, &secondBits)), nullptr);
  ASSERT_NE(DrvSetContext(dc, a, nullptr), nullptr);
  // Same record as before: the make-current notices the newly selected bitmap and moves the
  // existing buffers over to it.
  EXPECT_EQ(drawableOf(ctx), drawable);
  EXPECT_EQ(ctx->drawable->front.bufferBase, secondBits);
  // The buffers change size at the make-current, whereas the context's own width and height follow
  // at the lock below.
  EXPECT_EQ(ctx->drawable->depth.width, 40);
  EXPECT_TRUE(ctx->drawable->topDown);
  lockAndUnlock(ctx);
  EXPECT_EQ(ctx->drawableWidth, 40);
  EXPECT_EQ(ctx->drawableHeight, 30);
  // A bitmap of another layout no longer fits the format.
  HostSelectObject(dc, makeDib(32, 8, 8));
  HostSetLastError(0);
  // The format was chosen for a 16-bit bitmap, so a 32-bit one makes the call return null and set
  // the last error.
  EXPECT_EQ(DrvSetContext(dc, a, nullptr), nullptr);
  EXPECT_EQ(HostGetLastError(), 0xC00707D0u);
  {
    std::lock_guard<std::mutex> lock(m);
    // Changed under the mutex so the holder cannot miss it; the join then has to come before the
    // locals it captured go out of scope.
    stage = 2;
  }
  cv.notify_all();
  holder.join();
}

TEST_F(Drawables, MakingTheContextCurrentAgainOnTheSameBitmapKeepsItsBuffers) {
  HDC dc = makeMemoryDc(32, 8, 8);
  ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
  DHGLRC h = DrvCreateContext(dc);
  const ContextDispatchTable* table = DrvSetContext(dc, h, nullptr);
  ASSERT_NE(table, nullptr);
  RenderingContext* ctx = __glGetCurrentContext();
  uint8_t* depth = ctx->drawable->depth.bufferBase;
  // A marker in the depth buffer. Rebuilding the buffers would show as another address or a lost
  // 0x5A.
  depth[0] = 0x5A;
  EXPECT_EQ(DrvSetContext(dc, h, nullptr), table);
  EXPECT_EQ(ctx->drawable->depth.bufferBase, depth);
  EXPECT_EQ(depth[0], 0x5A);
}

TEST_F(Drawables, AMemoryDcsDrawableGoesWithItsLastBinding) {
  HDC dc = makeMemoryDc(32, 8, 8);
  ASSERT_TRUE(HostSetPixelFormat(dc, 1, nullptr));
  // Setting a format on a memory DC creates no record yet; the make-current does, with a count of
  // 1, and the release removes it again.
  EXPECT_EQ(drawableListHead.next, nullptr);
  DHGLRC h = DrvCreateContext(dc);
  ASSERT_NE(DrvSetContext(dc, h, nullptr), nullptr);
  ASSERT_NE(drawableListHead.next, nullptr);
  EXPECT_EQ(drawableListHead.next->drawableRefCount, 1);
  ASSERT_TRUE(DrvReleaseContext(h));
  EXPECT_EQ(drawableListHead.next, nullptr);
  EXPECT_TRUE(DrvDeleteContext(h));
}

TEST_F(Drawables, AWindowsDrawableIsMadeWithItsFormatAndMatchedByItsWindowOnly) {
  HWND w = HostCreateWindow(0, 0, 16, 16, nullptr);
  HDC dc = HostGetDC(w);
  ASSERT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  WglDrawableRecord* d = __wglFindDrawable(dc, w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pixelFormat, 2);
  // Unlike a memory DC, a window has its record as soon as the format is set, already counted once
  // although no context exists.
  EXPECT_EQ(d->drawableRefCount, 1);
  EXPECT_EQ(d->buffers.visualCopy->memoryDrawable, 0u);
  EXPECT_EQ(d->buffers.alignX, 32);   // 64 bytes of 16-bit pixels
  // With no window given, the DC alone does not find a window's drawable.
  EXPECT_EQ(__wglFindDrawable(dc, nullptr), nullptr);
}
}  // namespace
