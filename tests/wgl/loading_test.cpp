// Loading, threads and the stub table, through the loader.
#include <condition_variable>
#include <mutex>
#include <thread>
#include "driver_fixture.h"

namespace {
using NodeCount = int (*)();
using SlotOffsets = void (*)(uint32_t*, uint32_t*, DWORD*);
using DeleteContext = BOOL (*)(DHGLRC);

class LoadingTest : public DriverTest {};

TEST_F(LoadingTest, GlCallsWithoutAContextLandInStubsAndChangeNothing) {
  EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
  EXPECT_EQ(glGenLists(4), 0u);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glBegin(GL_TRIANGLES);
  glVertex3f(1, 2, 3);
  glEnd();
  // Still false after glEnable, since the stub stored nothing.
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(glRenderMode(GL_SELECT), 0);
}

TEST_F(LoadingTest, TheLoadingThreadIsRegisteredWithTheNullContext) {
  EXPECT_EQ(entry<NodeCount>("__wglTestThreadNodeCount")(), 1);
  uint32_t ctxOffset, nodeOffset;
  DWORD index;
  entry<SlotOffsets>("__wglTestSlotOffsets")(&ctxOffset, &nodeOffset, &index);
  // Reads the slot straight from the thread block by its byte offset; this must agree with the
  // ordinary lookup by index.
  auto* direct = *reinterpret_cast<void* const*>(hostThreadBlock + ctxOffset);
  EXPECT_EQ(direct, HostTlsGetValue(index));
  EXPECT_EQ(direct, entry<const void* (*)()>("__wglTestNullContext")());
}

TEST_F(LoadingTest, HostThreadsAreAttachedAndDetached) {
  auto count = entry<NodeCount>("__wglTestThreadNodeCount");
  struct Probe {
    NodeCount count;
    int seen;
  } probe{count, 0};
  // Made through the host so that the thread gets attach and detach notices.
  HANDLE t = HostCreateThread(
      [](void* arg) -> DWORD {
        auto* p = static_cast<Probe*>(arg);
        p->seen = p->count();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return 0;
      },
      &probe);
  HostWaitThread(t);
  // The loading thread's node and this one's; after the thread ends the count is back to 1.
  EXPECT_EQ(probe.seen, 2);
  EXPECT_EQ(count(), 1);
}

TEST(LoadingBeforeThreads, AThreadFromBeforeTheLoadIsRegisteredAtItsFirstDrvCall) {
  resetHostStandIns();
  ScratchFolder scratch;
  std::mutex m;
  std::condition_variable cv;
  int stage = 0;
  // Starts non-null so that the null checked later must come from the lookup.
  PROC found = reinterpret_cast<PROC>(1);
  DWORD lastError = 0;
  // Started before the load and held until stage 1, so the driver is loaded while this thread
  // already exists.
  std::thread early([&] {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return stage == 1; });
    // No notice reached this thread: a GL call still lands in a stub.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    found = wglGetProcAddress("glActiveTextureARB");
    lastError = HostGetLastError();
    stage = 2;
    cv.notify_all();
  });
  ASSERT_TRUE(loaderLoadDriver());
  auto count = reinterpret_cast<NodeCount>(loaderDriverEntry("__wglTestThreadNodeCount"));
  // Loading registers the loading thread alone; the waiting one is not counted yet.
  EXPECT_EQ(count(), 1);
  {
    std::unique_lock<std::mutex> lock(m);
    stage = 1;
    cv.notify_all();
    cv.wait(lock, [&] { return stage == 2; });
  }
  early.join();
  // The lookup found the NullContext: no real context is current there.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(lastError, 0xC0070006u);
  // The lookup added a node for the early thread, and it is still counted after the join.
  EXPECT_EQ(count(), 2);
  loaderUnloadDriver();
  resetHostStandIns();
}

// A platform and the first slot index to hand out, with the byte offsets expected for the context
// slot and the node slot.
struct PlatformCase {
  DWORD platform;
  DWORD firstIndex;
  uint32_t contextOffset;
  uint32_t nodeOffset;
};

class SlotOffsetTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(SlotOffsetTest, OffsetsFollowThePlatformsSlotBase) {
  resetHostStandIns();
  ScratchFolder scratch;
  HostTestSetPlatform(GetParam().platform);
  // Has to come before the load, which takes its two slots starting at this index.
  HostTestSetNextTlsIndex(GetParam().firstIndex);
  ASSERT_TRUE(loaderLoadDriver());
  uint32_t ctxOffset, nodeOffset;
  DWORD index;
  reinterpret_cast<SlotOffsets>(loaderDriverEntry("__wglTestSlotOffsets"))(&ctxOffset, &nodeOffset, &index);
  EXPECT_EQ(ctxOffset, GetParam().contextOffset);
  EXPECT_EQ(nodeOffset, GetParam().nodeOffset);
  EXPECT_EQ(*reinterpret_cast<void* const*>(hostThreadBlock + ctxOffset), HostTlsGetValue(index));
  EXPECT_NE(HostTlsGetValue(index), nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  loaderUnloadDriver();
  resetHostStandIns();
}

// An offset is the platform's base plus 8 bytes per index, and the node slot is the next one up.
// On Win9x index 5 gives 0x88 + 40 = 0xB0, then 0xB8; on WinNT 0xE10 + 40 = 0xE38. A first index
// of 62 is the highest that works, as it puts the node in slot 63.
INSTANTIATE_TEST_SUITE_P(Platforms, SlotOffsetTest,
                         ::testing::Values(PlatformCase{kPlatformWin9x, 5, 0xB0, 0xB8},
                                           PlatformCase{kPlatformWinNT, 5, 0xE38, 0xE40},
                                           PlatformCase{kPlatformWinNT, 40, 0xE10 + 8 * 40, 0xE10 + 8 * 41},
                                           PlatformCase{kPlatformWin9x, 62, 0x88 + 8 * 62, 0x88 + 8 * 63}),
                         [](const ::testing::TestParamInfo<PlatformCase>& info) {
                           return std::string(info.param.platform == kPlatformWin9x ? "Win9x" : "WinNT") + "FirstIndex" +
                                  std::to_string(info.param.firstIndex);
                         });

class FailedAttachTest : public ::testing::Test {
 protected:
  void SetUp() override { resetHostStandIns(); }
  void TearDown() override {
    loaderUnloadDriver();
    resetHostStandIns();
  }
  ScratchFolder scratch;
};

TEST_F(FailedAttachTest, AFailedVersionQueryFailsTheLoad) {
  HostTestFailVersionQuery(TRUE);
  EXPECT_FALSE(loaderLoadDriver());
  EXPECT_EQ(loaderDriverModule(), nullptr);
}

TEST_F(FailedAttachTest, ASlotOutsideTheInlineArrayFailsTheLoadAndFreesTheSlots) {
  // Taken first so that both failed loads can be shown to give back whatever slots they had
  // obtained.
  DWORD before = HostTestTlsSlotsInUse();
  HostTestSetNextTlsIndex(63);   // the thread-node slot would be 64
  EXPECT_FALSE(loaderLoadDriver());
  EXPECT_EQ(HostTestTlsSlotsInUse(), before);
  // Now the context slot itself is already out of range.
  HostTestSetNextTlsIndex(64);
  EXPECT_FALSE(loaderLoadDriver());
  EXPECT_EQ(HostTestTlsSlotsInUse(), before);
}

TEST_F(FailedAttachTest, ThreadNodeAllocationFailureFailsTheLoadWithCode8) {
  HostTestFailAllocationAfter(1);   // the NullContext succeeds, the node fails
  EXPECT_FALSE(loaderLoadDriver());
  EXPECT_EQ(HostTestDebugOutput(), "WGL Message:System Error: (8):attachThread\n");
}

TEST(DetachedDriver, DeleteContextAnswersTrueAfterProcessDetach) {
  resetHostStandIns();
  ScratchFolder scratch;
  ASSERT_TRUE(loaderLoadDriver());
  auto drvDelete = reinterpret_cast<DeleteContext>(loaderDriverEntry("DrvDeleteContext"));
  // While the driver is attached, an unknown handle is refused.
  EXPECT_FALSE(drvDelete(12345));
  // Only the process detach is run. The module stays loaded, so drvDelete can still be called
  // until the unload below.
  ASSERT_TRUE(loaderDetachDriver());
  // The handle refused a moment ago now gets TRUE, and so does 0.
  EXPECT_TRUE(drvDelete(12345));
  EXPECT_TRUE(drvDelete(0));
  loaderUnloadDriver();
  resetHostStandIns();
}
}  // namespace
