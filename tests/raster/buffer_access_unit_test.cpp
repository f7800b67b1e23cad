// Buffer access and binding on synthetic drawables: the lock order of a
// bracket and what its end gives back, failing locks, the rasterizer's
// nesting, the clip-rectangle test, the binding, resize and free orders, and
// swap hints.
#include <algorithm>
#include <climits>
#include "raster_harness.h"

extern "C" void __glAddSwapHintRectWIN(GLint x, GLint y, GLsizei width, GLsizei height);

using namespace raster_test;

namespace {
// The board hooks are lambdas without captures, because the context holds plain function pointers.
// They cannot carry the harness, so they find its call list through this pointer.
std::vector<std::string>* board = nullptr;

struct AccessHarness : RasterHarness {
  // The board hooks append to the same list as the lock calls, so a single comparison checks how
  // the two interleave. The drawable is 8 wide and 4 high, and later expectations count on that.
  explicit AccessHarness(const VisualSpec& spec = {}) : RasterHarness(spec, 8, 4) {
    board = &calls;
    ctx->beginHardwareAccess = [](RenderingContext*) { board->push_back("board counter up"); };
    ctx->endHardwareAccess = [](RenderingContext*) { board->push_back("board counter down"); };
  }
  // The pointer leads into this harness, so it is dropped with it. Only one AccessHarness may be
  // alive at a time, since a second would redirect the first one's board entries.
  ~AccessHarness() { board = nullptr; }
};

// Shared by the recorders below, which are plain functions. A test clears it before each phase, so
// that every comparison sees one phase only.
std::vector<std::string> objectOrder;
// N is the object's index in headers(). The recorder forwards to the real attach, so the buffers
// are usable after the bind and the resize phase can follow.
template <int N>
void attachRecorded(BufferHeader* b, BufferDescription* d, RenderingContext* ctx) {
  objectOrder.push_back("attach " + std::to_string(N));
  __glAttachBuffer(b, d, ctx);
}
template <int N>
int resizeRecorded(BufferHeader*, int32_t, int32_t, int32_t, int32_t, uint32_t bit) {
  objectOrder.push_back("resize " + std::to_string(N) + " bit " + std::to_string(bit));
  // Zero reports failure, and only the depth object, index 3, returns it. The others succeed,
  // which shows whether one failure stops the walk.
  return N != 3;
}
// Releases nothing, so the storage still belongs to the object after this call.
template <int N>
void freeRecorded(BufferHeader*, RenderingContext*) {
  objectOrder.push_back("free " + std::to_string(N));
}

// Front 0, back 1, accumulation 2, depth 3, stencil 4.
std::vector<BufferHeader*> headers(RenderingContext* ctx) {
  return {&ctx->frontBuffer.header, &ctx->backBuffer.header, &ctx->accumBuffer.header, &ctx->depthBuffer.header,
          &ctx->stencilBuffer.header};
}
}  // namespace

TEST(BufferAccess, OneBracketLocksTheDrawableThenEachBufferThenTheBoard) {
  AccessHarness h;
  // The mask names accumulation last and the locks follow the same order: colours, depth, stencil,
  // accumulation. The board counter rises only once every buffer is held.
  ASSERT_TRUE(__glBeginBufferAccessMask(h.ctx, BufferFront | BufferBack | BufferDepth | BufferStencil | BufferAccum));
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "front lock", "back lock", "depth lock",
                                               "stencil lock", "accum lock", "board counter up"}));
  h.calls.clear();
  __glEndBufferAccessMask(h.ctx, BufferFront | BufferBack | BufferDepth | BufferStencil | BufferAccum);
  // The board counter falls before the first unlock, so no buffer is released while the board
  // still counts as in use. Buffers are unlocked in the order they were locked, not in reverse,
  // and the drawable lock goes last because it covers them all.
  EXPECT_EQ(h.calls, (std::vector<std::string>{"board counter down", "front unlock", "back unlock", "depth unlock",
                                               "stencil unlock", "accum unlock", "drawable unlock"}));
}

TEST(BufferAccess, AFailedLockGivesBackWhatWasTakenAndTheEndDoesNothingMore) {
  AccessHarness h;
  h.failingLocks = {"depth"};
  EXPECT_FALSE(__glBeginBufferAccessMask(h.ctx, BufferFront | BufferDepth | BufferStencil));
  // The refused depth lock is recorded as an attempt but gets no unlock. Stencil is not tried
  // after it, and the board counter is never raised.
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "front lock", "depth lock", "front unlock",
                                               "drawable unlock"}));
  h.calls.clear();
  __glEndBufferAccessMask(h.ctx, BufferFront | BufferDepth | BufferStencil);
  // The failed begin has already released everything, so a caller may pair begin and end without
  // checking. A second round of unlocks here would unbalance the drawable lock.
  EXPECT_TRUE(h.calls.empty());
  EXPECT_EQ(h.ctx->bufferAccessNesting, 0);
}

TEST(BufferAccess, TheColourPairsLockTheLockedColourBufferAndDepth) {
  AccessHarness h;
  // The colour pairs take no mask: lockedColorBuffer decides which colour buffer is locked. It
  // must keep its value between begin and end, and is changed here only between brackets.
  h.ctx->lockedColorBuffer = h.ctx->backColorBuffer;
  ASSERT_TRUE(__glBeginColorDepthBufferAccess(h.ctx));
  __glEndColorDepthBufferAccess(h.ctx);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "back lock", "depth lock", "board counter up",
                                               "board counter down", "back unlock", "depth unlock",
                                               "drawable unlock"}));
  h.calls.clear();
  h.ctx->lockedColorBuffer = h.ctx->frontColorBuffer;
  // The pair without depth leaves the depth buffer out of both halves, although the visual has
  // one.
  ASSERT_TRUE(__glBeginColorBufferAccess(h.ctx));
  __glEndColorBufferAccess(h.ctx);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "front lock", "board counter up",
                                               "board counter down", "front unlock", "drawable unlock"}));
}

// The drawable lock is still taken: another thread's resize of a window
// waits for it before it replaces the buffers being written.
TEST(BufferAccess, ABoardThatHoldsAccessLeavesTheBufferLocksAloneButNotTheDrawableLock) {
  AccessHarness h;
  // A nonzero result says the board itself holds access. The begin still succeeds, but it then
  // takes no buffer lock and does not raise the counter, and the end must skip the same steps.
  h.ctx->boardBeginAccess = [](RenderingContext*) { return 1; };
  h.ctx->boardEndAccess = [](RenderingContext*) { return 1; };
  ASSERT_TRUE(__glBeginBufferAccessMask(h.ctx, BufferFront | BufferDepth));
  __glEndBufferAccessMask(h.ctx, BufferFront | BufferDepth);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "drawable unlock"}));
}

TEST(BufferAccess, TheRasterizerBracketOpensOnceAndReportsAFailureToEveryLevel) {
  AccessHarness h;
  // The rasterizer bracket passes no mask, so the buffers to lock are set in the context
  // beforehand.
  h.ctx->bufferAccessNeeds = BufferBack | BufferDepth;
  h.ctx->beginBufferAccess = __glBeginBufferAccess;
  h.ctx->endBufferAccess = __glEndBufferAccess;
  // Both passes run on one context. The failing pass therefore also proves that the successful one
  // left no depth or lock behind.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    h.calls.clear();
    h.failingLocks = fails ? std::vector<std::string>{"back"} : std::vector<std::string>{};
    EXPECT_EQ(__glOpenBufferAccess(h.ctx), !fails);
    // The inner open must repeat the outer result without locking again. After a failure a retry
    // would show up as a second drawable lock in the count below.
    EXPECT_EQ(__glOpenBufferAccess(h.ctx), !fails);   // a triangle inside a line's access
    __glCloseBufferAccess(h.ctx);
    // Taken between the two closes, to tell what the inner close did from what the outer one did.
    const size_t afterInner = h.calls.size();
    __glCloseBufferAccess(h.ctx);
    EXPECT_EQ(h.ctx->bufferAccessDepth, 0);
    EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), "drawable lock"), 1);
    EXPECT_EQ(std::count(h.calls.begin(), h.calls.end(), "drawable unlock"), 1);
    // On success the outer close alone adds four calls: counter down, back unlock, depth unlock,
    // drawable unlock. On failure the open has already given everything back, so neither close
    // adds a call.
    EXPECT_EQ(afterInner, fails ? h.calls.size() : h.calls.size() - 4);
  }
}

TEST(BufferAccess, TheBackBitOfASingleBufferedVisualLocksNothing) {
  VisualSpec single;
  single.doubleBuffer = false;
  AccessHarness h(single);
  // There is no back colour buffer to lock, so the back bit has to be passed over rather than
  // followed. The request still succeeds for the front buffer.
  EXPECT_EQ(h.ctx->backColorBuffer, nullptr);
  ASSERT_TRUE(__glBeginBufferAccessMask(h.ctx, BufferBack | BufferFront));
  __glEndBufferAccessMask(h.ctx, BufferBack | BufferFront);
  EXPECT_EQ(h.calls, (std::vector<std::string>{"drawable lock", "front lock", "board counter up",
                                               "board counter down", "front unlock", "drawable unlock"}));
}

TEST(BufferAccess, PointsAreTestedAgainstTheClipRectanglesOfTheWindow) {
  AccessHarness h;
  // Offsets beyond the bias make a mix-up of window and rectangle coordinates visible. The helper
  // adds them back, so the points below read in the coordinates of the rectangles.
  h.ctx->windowOffsetX = h.ctx->windowBiasX + 10;
  h.ctx->windowOffsetY = h.ctx->windowBiasY + 20;
  h.setClipRects({{0, 0, 2, 2}, {4, 1, 6, 3}});
  auto inside = [&h](int x, int y) { return __glPointInClipRects(h.ctx, h.ctx->windowOffsetX + x, h.ctx->windowOffsetY + y); };
  EXPECT_TRUE(inside(0, 0));
  EXPECT_TRUE(inside(1, 1));
  // Right and bottom edges are exclusive: x = 2 is outside {0, 0, 2, 2}, and further down y = 3 is
  // outside {4, 1, 6, 3}. The point (5, 2) lies only in the second rectangle, so the search must
  // go past the first.
  EXPECT_FALSE(inside(2, 1));
  EXPECT_TRUE(inside(5, 2));
  EXPECT_FALSE(inside(5, 3));
  EXPECT_FALSE(inside(-1, 0));
  // With no rectangles nothing of the window is visible, so even the origin is outside.
  h.setClipRects({});
  EXPECT_FALSE(inside(0, 0));
}

TEST(BufferBinding, ObjectsAreAttachedResizedAndFreedInTheirOrders) {
  AccessHarness h;
  RenderingContext* ctx = h.ctx;
  // The harness starts out bound. Unbinding first lets the next bind run the attach procedures
  // that are replaced below.
  __glUnbindDrawable(ctx);
  EXPECT_EQ(ctx->drawable, nullptr);
  EXPECT_EQ(ctx->depthBuffer.header.description, nullptr);
  std::vector<BufferHeader*> objects = headers(ctx);
  objects[0]->attachProc = attachRecorded<0>, objects[1]->attachProc = attachRecorded<1>;
  objects[2]->attachProc = attachRecorded<2>, objects[3]->attachProc = attachRecorded<3>;
  objects[4]->attachProc = attachRecorded<4>;
  objects[0]->resizeProc = resizeRecorded<0>, objects[1]->resizeProc = resizeRecorded<1>;
  objects[2]->resizeProc = resizeRecorded<2>, objects[3]->resizeProc = resizeRecorded<3>;
  objects[4]->resizeProc = resizeRecorded<4>;
  objectOrder.clear();
  __glBindDrawable(ctx);
  EXPECT_EQ(objectOrder, (std::vector<std::string>{"attach 0", "attach 1", "attach 2", "attach 3", "attach 4"}));
  objectOrder.clear();
  // The failure is remembered but does not end the walk: stencil, after depth, is still resized,
  // and the call as a whole returns false.
  EXPECT_FALSE(__glResizeAncillaryBuffers(ctx));   // the depth object fails
  EXPECT_EQ(objectOrder, (std::vector<std::string>{"resize 0 bit 1", "resize 1 bit 4", "resize 2 bit 16",
                                                   "resize 3 bit 32", "resize 4 bit 64"}));
  // Kept because the recorders release nothing. The stencil object needs its own procedure back at
  // the end to give up its storage.
  BufferObjectFreeProc stencilFree = objects[4]->freeProc;
  objects[0]->freeProc = freeRecorded<0>, objects[1]->freeProc = freeRecorded<1>;
  objects[2]->freeProc = freeRecorded<2>, objects[3]->freeProc = freeRecorded<3>;
  objects[4]->freeProc = freeRecorded<4>;
  objectOrder.clear();
  __glFreeAncillaryBuffers(ctx);
  // Freeing does not follow the attach order: after the two colour buffers come stencil, depth and
  // accumulation.
  EXPECT_EQ(objectOrder, (std::vector<std::string>{"free 0", "free 1", "free 4", "free 3", "free 2"}));
  // Takes the recorders out again, so that tearing down the harness does not run them. Depth also
  // gets its own attach procedure back, since the recorder forwarded to the general one.
  for (BufferHeader* b : objects) b->freeProc = nullptr, b->resizeProc = nullptr;
  objects[4]->freeProc = stencilFree;
  objects[3]->attachProc = __glAttachDepthBuffer;
}

TEST(BufferBinding, AResizeTakesTheNewOriginAndMovesTheRasterPosition) {
  AccessHarness h;
  RenderingContext* ctx = h.ctx;
  // The raster position is stored with the window offset included, here 5 and 2 from the origin.
  // An origin change must therefore shift it by the same amount.
  ctx->rasterPos.winCoords[0] = ctx->windowOffsetXf + 5.0f;
  ctx->rasterPos.winCoords[1] = ctx->windowOffsetYf + 2.0f;
  ctx->yInverted = 1;
  h.drawable()->offsetX = 7;
  h.drawable()->offsetY = 3;
  h.record()->height = 10;   // taller by 6
  // The origin is expected from offsetX and offsetY, 7 and 3. The 40 and 50 returned here must not
  // end up in it.
  h.drawable()->getGeometry = [](DrawableBuffers*) { return DrawableGeometry{40, 50, 8, 10}; };
  EXPECT_TRUE(__glResizeAncillaryBuffers(ctx));
  EXPECT_EQ(ctx->drawableOriginX, 7);
  EXPECT_EQ(ctx->windowOffsetX, ctx->windowBiasX + 7);
  EXPECT_EQ(ctx->windowOffsetYf, float(ctx->windowBiasY + 3));
  EXPECT_EQ(ctx->rasterPos.winCoords[0], ctx->windowOffsetXf + 5.0f);
  // With y inverted, the distance to the bottom edge is what stays fixed. Row 2 of 4 is 2 above
  // the bottom, and after growing to 10 rows that is row 8, hence the extra 6. The x position
  // follows the origin alone.
  EXPECT_EQ(ctx->rasterPos.winCoords[1], ctx->windowOffsetYf + 2.0f + 6.0f);
  EXPECT_EQ(ctx->drawableHeight, 10);
}

TEST(BufferBinding, BindingADrawableOfTheOtherOrientationRevalidatesEverything) {
  AccessHarness h;
  RenderingContext* ctx = h.ctx;
  __glUnbindDrawable(ctx);
  h.drawable()->topDown = 1;
  // Cleared after the unbind, so that the bits checked below can only come from the bind.
  ctx->dirtyBits = 0;
  __glBindDrawable(ctx);
  EXPECT_EQ(ctx->dirtyBits & DirtyAll, uint32_t(DirtyAll));
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->yInverted, 1);
  // The step between rows changes sign together with yInverted. If only one of them changed, rows
  // would be addressed in the wrong direction.
  EXPECT_EQ(ctx->yStep, -1);
  EXPECT_EQ(h.drawable()->releaseHook, __glReleaseDrawableBuffers);
}

TEST(SwapHints, RectanglesAreClampedAndBadSizesRefused) {
  AccessHarness h;   // 8 × 4, double-buffered
  struct Case {
    GLint x, y;
    GLsizei w, h;
    GLenum error;
    std::vector<int> recorded;   // x, y, width, height; empty: nothing
  };
  // The rectangle is cut to the 8 × 4 drawable. For {-2, 2, 4, 9}, columns -2 to 2 become 0 to 2
  // and rows 2 to 11 become 2 to 4, giving {0, 2, 2, 2}. A rectangle wholly to the right is still
  // recorded, at x = 8 with width 0. Negative sizes are an error and record nothing.
  const Case cases[] = {
      {1, 1, 3, 2, GL_NO_ERROR, {1, 1, 3, 2}},
      {-2, 2, 4, 9, GL_NO_ERROR, {0, 2, 2, 2}},
      {20, 1, 3, 1, GL_NO_ERROR, {8, 1, 0, 1}},
      {INT_MAX - 5, 0, 100, 1, GL_NO_ERROR, {8, 0, 0, 1}},   // the sum does not wrap
      {1, 1, -1, 2, GL_INVALID_VALUE, {}},
      {1, 1, 2, -3, GL_INVALID_VALUE, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " " << k.w << "x" << k.h);
    h.hints.clear();
    h.ctx->errorCode = GL_NO_ERROR;
    __glAddSwapHintRectWIN(k.x, k.y, k.w, k.h);
    EXPECT_EQ(h.ctx->errorCode, k.error);
    std::vector<int> got;
    // Holds the last recorded hint and stays empty when there was none, which matches the empty
    // lists in the table.
    for (const auto& r : h.hints) got = {r.x, r.y, r.w, r.h};
    EXPECT_EQ(got, k.recorded);
  }
  // A beginState of 1 puts the context between glBegin and glEnd, where the call must be refused.
  h.ctx->beginState = 1;
  h.ctx->errorCode = GL_NO_ERROR;
  __glAddSwapHintRectWIN(0, 0, 1, 1);
  EXPECT_EQ(h.ctx->errorCode, static_cast<GLenum>(GL_INVALID_OPERATION));
  h.ctx->beginState = 0;
  h.ctx->errorCode = GL_NO_ERROR;
  // A zero result from the hint hook is reported to the application as out of memory.
  h.swapHintResult = 0;
  __glAddSwapHintRectWIN(0, 0, 1, 1);
  EXPECT_EQ(h.ctx->errorCode, static_cast<GLenum>(GL_OUT_OF_MEMORY));
}

TEST(SwapHints, ASingleBufferedVisualIgnoresThem) {
  VisualSpec single;
  single.doubleBuffer = false;
  AccessHarness h(single);
  // Ignoring is silent: no hint reaches the hook and no error is raised.
  __glAddSwapHintRectWIN(0, 0, 2, 2);
  EXPECT_TRUE(h.hints.empty());
  EXPECT_EQ(h.ctx->errorCode, static_cast<GLenum>(GL_NO_ERROR));
}
