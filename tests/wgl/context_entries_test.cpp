// The Drv context entries: handles, make-current, release, delete, share,
// copy and the layer-plane entries.
#include <thread>
#include "window_test_fixture.h"

namespace {
// Calls the driver's context entries, partly through the fixture's create, set, release, remove,
// share and copy helpers, and checks both the result and the last error. A test starts from a
// window DC, creates handles on it and, where a refusal matters, clears the last error first so
// that an old code cannot be taken for a new one. A refusal's code sits in the low 16 bits of the
// last error: 0xC00707D0 carries 0x07D0, which is 2000. Being current belongs to a thread, so the
// ownership tests run part of their calls on a second thread that is joined before they go on.
int callbacks;
const void* lastCallbackTable;
// The count lives at namespace scope and outlasts a test, so a test that reads it sets callbacks
// to zero before its first set.
void countCallback(const void* table) {
  ++callbacks;
  lastCallbackTable = table;
}

using ContextEntries = WindowSystemTest;

// The handle after deleting 1 is 3, not 1, so an old handle cannot come to name a newer context.
// Deleting 1 a second time therefore fails with code 6.
TEST_F(ContextEntries, HandlesCountFromOneAndAreNeverReused) {
  HDC dc = formattedWindowDc();
  EXPECT_EQ(create(dc), 1u);
  EXPECT_EQ(create(dc), 2u);
  EXPECT_TRUE(remove(1));
  EXPECT_EQ(create(dc), 3u);
  HostSetLastError(0);
  EXPECT_FALSE(remove(1));
  EXPECT_EQ(HostGetLastError(), 0xC0070006u);
  EXPECT_FALSE(remove(0));   // the head of the list is no context of the loader's
}

// The variable is set before the driver is unloaded and loaded again, so the new load runs with
// logging asked for. The DC comes straight from a new window without a pixel format, which is what
// makes creation fail.
TEST_F(ContextEntries, CreatingOnADcWithoutAFormatFailsWith2000AndLogsIt) {
  setenv("__GL_ERROR_LOG", "1", 1);
  loaderUnloadDriver();
  ASSERT_TRUE(loaderLoadDriver());
  HDC dc = HostGetDC(HostCreateWindow(0, 0, 8, 8, nullptr));
  HostSetLastError(0);
  EXPECT_EQ(create(dc), 0u);
  EXPECT_EQ(HostGetLastError(), 0xC00707D0u);
  EXPECT_EQ(scratch()->read("OGLError.txt"), "WGL Message:System Error: (2000):wglCreateLayerContext\n");
}

TEST_F(ContextEntries, SetContextReturnsTheTableAndTheShortcutCallsNothing) {
  HDC dc = formattedWindowDc();
  DHGLRC h = create(dc);
  callbacks = 0;
  const ContextDispatchTable* table = set(dc, h, countCallback);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->count, 336u);
  EXPECT_NE(static_cast<const void*>(table), stubTable());
  // The number of calls made by the first set is only recorded. What counts is that repeating the
  // same DC and handle adds none and returns the same table.
  const int afterFirst = callbacks;
  EXPECT_EQ(set(dc, h, countCallback), table);
  EXPECT_EQ(callbacks, afterFirst);
  EXPECT_TRUE(release(h));
  EXPECT_TRUE(remove(h));
}

// Two refusals that must stay distinct: a metafile DC leaves the last error at 0, while an unknown
// handle on a good DC sets code 6.
TEST_F(ContextEntries, OtherDcTypesAreRefusedWithoutACode) {
  HDC dc = formattedWindowDc();
  DHGLRC h = create(dc);
  HDC meta = HostCreateMetaFileDC();
  HostSetLastError(0);
  EXPECT_EQ(set(meta, h), nullptr);
  EXPECT_EQ(HostGetLastError(), 0u);
  EXPECT_EQ(set(dc, 77), nullptr);
  EXPECT_EQ(HostGetLastError(), 0xC0070006u);
  HostDeleteDC(meta);
}

TEST_F(ContextEntries, AContextOfAnotherFormatIsRefusedWith2000) {
  HDC doubleDc = formattedWindowDc(2);
  HDC singleDc = formattedWindowDc(1);
  DHGLRC h = create(doubleDc);
  HostSetLastError(0);
  EXPECT_EQ(set(singleDc, h), nullptr);
  EXPECT_EQ(HostGetLastError(), 0xC00707D0u);
  // The refused set does no harm to the context: it can still be made current on a DC of the
  // format it was created for.
  EXPECT_NE(set(doubleDc, h), nullptr);
}

TEST_F(ContextEntries, HandleZeroPutsTheThreadBackOnTheStubs) {
  HDC dc = formattedWindowDc();
  DHGLRC h = create(dc);
  const ContextDispatchTable* real = set(dc, h);
  ASSERT_NE(real, nullptr);
  const ContextDispatchTable* stubs = set(dc, 0);
  ASSERT_NE(stubs, nullptr);
  EXPECT_NE(stubs, real);
  // The slots are compared by content, because the test does not ask that the returned pointer be
  // stubTable() itself.
  EXPECT_EQ(std::memcmp(&stubs->slots, &static_cast<const ContextDispatchTable*>(stubTable())->slots,
                        sizeof stubs->slots), 0);
  // The real context was released, not overwritten: it is made current again.
  EXPECT_EQ(set(dc, h), real);
  EXPECT_EQ(real->count, 336u);
}

// Runs `f` on a thread of its own, with the thread notices of the loader.
template <class F>
void onAnotherThread(F f) {
  // The thread receives a pointer to `f`, which lives in this function's frame. The lambda
  // captures nothing, as it must to convert to a plain function pointer, so the callable travels
  // through `arg`.
  HANDLE t = HostCreateThread(
      [](void* arg) -> DWORD {
        (*static_cast<F*>(arg))();
        return 0;
      },
      &f);
  // Waiting here keeps `f`, and whatever it captured by reference from the test, alive until the
  // thread is done. It also means that the effects of the thread's end are in place when the
  // caller continues.
  HostWaitThread(t);
}

TEST_F(ContextEntries, AContextIsCurrentOnOneThreadAndADeadThreadGivesItBack) {
  HDC dc = formattedWindowDc();
  DHGLRC h = create(dc);
  ASSERT_NE(set(dc, h), nullptr);
  // The context is current on the main thread, so the second thread can neither take it (code
  // 0x57, which is 87) nor delete it. The refused delete sets no code.
  onAnotherThread([&] {
    HostSetLastError(0);
    EXPECT_EQ(set(dc, h), nullptr);
    EXPECT_EQ(HostGetLastError(), 0xC0070057u);
    HostSetLastError(0);
    EXPECT_FALSE(remove(h));
    EXPECT_EQ(HostGetLastError(), 0u);
  });
  EXPECT_NE(set(dc, h), nullptr);   // still this thread's

  // The release is needed before the other thread can take the context. That thread never releases
  // it, so the remove below succeeds only because the thread's end gave the context back.
  EXPECT_TRUE(release(h));
  onAnotherThread([&] { EXPECT_NE(set(dc, h), nullptr); });   // the thread ends with it current
  EXPECT_TRUE(remove(h));
}

TEST_F(ContextEntries, MakingAnotherContextCurrentReleasesTheFirst) {
  HDC dc = formattedWindowDc();
  HDC other = formattedWindowDc(2, 100, 100, 32, 32);
  DHGLRC a = create(dc), b = create(dc);
  ASSERT_NE(set(dc, a), nullptr);
  ASSERT_NE(set(dc, b), nullptr);
  // Another thread can take `a` only if setting `b` released it here. The thread's end then frees
  // `a` again, which the last remove relies on.
  onAnotherThread([&] { EXPECT_NE(set(dc, a), nullptr); });
  // The same context under another DC moves with it.
  ASSERT_NE(set(other, b), nullptr);
  ASSERT_NE(set(dc, b), nullptr);
  EXPECT_TRUE(remove(b));
  EXPECT_TRUE(remove(a));
}

// There is no release before the remove: deleting succeeds on the thread that holds the context,
// unlike the delete from another thread, which is refused.
TEST_F(ContextEntries, DeletingTheCurrentContextReleasesItFirst) {
  HDC dc = formattedWindowDc();
  DHGLRC h = create(dc);
  ASSERT_NE(set(dc, h), nullptr);
  EXPECT_TRUE(remove(h));
  // The thread holds the NullContext again: a handle-0 set gives the stubs.
  const ContextDispatchTable* stubs = set(dc, 0);
  ASSERT_NE(stubs, nullptr);
  EXPECT_EQ(stubs->slots.glBegin, static_cast<const ContextDispatchTable*>(stubTable())->slots.glBegin);
}

TEST_F(ContextEntries, CopyChecksHandlesMaskAndDestinationInOrder) {
  setenv("__GL_ERROR_LOG", "1", 1);
  loaderUnloadDriver();
  ASSERT_TRUE(loaderLoadDriver());
  HDC dc = formattedWindowDc();
  DHGLRC a = create(dc), b = create(dc);
  EXPECT_FALSE(copy(a, 99, GL_ALL_ATTRIB_BITS));
  EXPECT_EQ(scratch()->read("OGLError.txt"), "WGL Message:System Error: (6):DrvCopyContext\n");
  // The limit lies between bits 19 and 20: 0xFFF00000 and the single bit 0x00100000 are refused
  // with 0x57, while 0x000FFFFF, all twenty low bits, passes.
  EXPECT_FALSE(copy(a, b, 0xFFF00000u));
  EXPECT_EQ(HostGetLastError(), 0xC0070057u);
  EXPECT_FALSE(copy(a, b, 0x00100000u));
  EXPECT_EQ(HostGetLastError(), 0xC0070057u);
  // The mask passes: the state is copied, no code.
  HostSetLastError(0);
  EXPECT_TRUE(copy(a, b, 0x000FFFFFu));
  EXPECT_EQ(HostGetLastError(), 0u);
  ASSERT_NE(set(dc, b), nullptr);
  // The mask is valid and the same pair was copied a moment ago. The only change is that the
  // destination `b` is now current, which gives code 5.
  EXPECT_FALSE(copy(a, b, GL_CURRENT_BIT));
  EXPECT_EQ(HostGetLastError(), 0xC0070005u);
}

// The second argument is the taker. Only its thread matters: from the other thread share(a, b)
// fails because `b` is current elsewhere, yet share(b, a) passes with the same `b` as the source.
TEST_F(ContextEntries, ShareListsNeedsBothHandlesAndATakerFreeOfOtherThreads) {
  HDC dc = formattedWindowDc();
  DHGLRC a = create(dc), b = create(dc);
  HostSetLastError(0);
  EXPECT_FALSE(share(a, 42));
  EXPECT_EQ(HostGetLastError(), 0xC0070006u);
  EXPECT_TRUE(share(a, b));
  EXPECT_TRUE(share(a, a));
  ASSERT_NE(set(dc, b), nullptr);
  EXPECT_TRUE(share(a, b));   // current here is fine
  onAnotherThread([&] {
    HostSetLastError(0);
    EXPECT_FALSE(share(a, b));
    EXPECT_EQ(HostGetLastError(), 0xC0070057u);
    EXPECT_TRUE(share(b, a));
  });
}

TEST_F(ContextEntries, LayerPlanesAreRefusedWith2000) {
  HDC dc = formattedWindowDc();
  HostSetLastError(0);
  unsigned char plane[32];
  // The buffer is filled with a known pattern so that a refused call that writes to it shows up in
  // the first byte.
  std::memset(plane, 0x5A, sizeof plane);
  EXPECT_FALSE(wglDescribeLayerPlane(dc, 1, 1, sizeof plane, reinterpret_cast<LayerPlaneDescriptor*>(plane)));
  EXPECT_EQ(HostGetLastError(), 0xC00707D0u);
  EXPECT_EQ(plane[0], 0x5A);
  EXPECT_EQ(wglCreateLayerContext(dc, 1), nullptr);
  // Creation asks for the plane's description first.
  EXPECT_EQ(HostTestDebugOutput(),
            "WGL Message:System Error: (2000):wglDescribeLayerPlane\n"
            "WGL Message:System Error: (2000):wglDescribeLayerPlane\n"
            "WGL Message:System Error: (2000):wglCreateLayerContext\n");
  HostTestClearDebugOutput();
  DWORD colors[4] = {};
  EXPECT_EQ(wglGetLayerPaletteEntries(dc, 0, 0, 4, colors), 0);
  EXPECT_EQ(wglSetLayerPaletteEntries(dc, 0, 0, 4, colors), 0);
  EXPECT_FALSE(wglRealizeLayerPalette(dc, 0, TRUE));
  EXPECT_EQ(HostTestDebugOutput(),
            "WGL Message:System Error: (2000):wglDescribeLayerPlane\n"
            "WGL Message:System Error: (2000):wglDescribeLayerPlane\n"
            "WGL Message:System Error: (2000):wglRealizeLayerPalette\n");
  EXPECT_EQ(wglGetLayerPaletteEntries(dc, 1, 0, 4, colors), 1);
  EXPECT_TRUE(wglSwapLayerBuffers(dc, 0x1));
  // Plane 0 gives a context, and it gets number 1, so the refused creation on plane 1 used up no
  // handle.
  EXPECT_EQ(wglCreateLayerContext(dc, 0), loaderContextHandle(1));
}

TEST_F(ContextEntries, VersionsZeroAndOneAreValid) {
  auto validate = entry<BOOL (*)(DWORD)>("DrvValidateVersion");
  EXPECT_TRUE(validate(0));
  EXPECT_TRUE(validate(1));
  EXPECT_FALSE(validate(2));
  // With all bits set, this value would be -1 in a signed comparison and pass as not above 1. It
  // has to be compared as unsigned.
  EXPECT_FALSE(validate(0xFFFFFFFFu));
}

TEST_F(ContextEntries, EveryEarlyAllocationFailureFailsCreationWithoutLeaks) {
  HDC dc = formattedWindowDc();
  // One context is created and deleted before the baseline is read, so that blocks the first
  // creation leaves for later use are not counted as leaks.
  DHGLRC probe = create(dc);
  ASSERT_TRUE(remove(probe));
  const long baseline = HostTestLiveAllocations();
  bool succeeded = false;
  // `skip` allocations succeed and the next one fails. If creation needed five, skips 0 to 4 would
  // fail and skip 5 would succeed and end the loop. The bound of 100 stops a creation that never
  // succeeds.
  for (long skip = 0; skip < 100 && !succeeded; ++skip) {
    HostTestClearDebugOutput();
    HostTestFailAllocationAfter(skip);
    DHGLRC h = create(dc);
    // Failing is switched off before anything else runs, since the remove and the log string below
    // may allocate too.
    HostTestFailAllocationAfter(-1);
    if (h) {
      succeeded = true;
      EXPECT_TRUE(remove(h));
    } else {
      std::string log = HostTestDebugOutput();
      // Which message appears depends on the allocation that failed. The second number is
      // 0xC0000000 printed as a signed 32-bit value.
      EXPECT_TRUE(log == "WGL Message:System Error: (8):wglCreateLayerContext\n" ||
                  log == "WGL Message:System Error: (-1073741824):wglCreateContext\n")
          << skip << ": " << log;
    }
    EXPECT_EQ(HostTestLiveAllocations(), baseline) << skip;
  }
  EXPECT_TRUE(succeeded);
}
}  // namespace
