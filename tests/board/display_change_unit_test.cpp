// The board's display-change notice on threads with and without a context.
#include <thread>
#include "board_glue.h"
#include "wgl_process.h"
#include "driver_unit_fixture.h"
#include "pixel_formats.h"

namespace {
// Sends the display-change notice from a thread without a driver node and from a thread with a
// current context, then reads back the process-wide count, the thread's slot and the context's
// staging surface.
class DisplayChange : public DriverUnitTest {};

TEST_F(DisplayChange, AThreadTheDriverNeverSawIsNotAttachedByTheNotice) {
  uint32_t before = displayChangeCount;
  // Starts non-null, so the null found after the join must have come from the slot.
  void* node = reinterpret_cast<void*>(1);
  std::thread unseen([&] {
    __wglBoardDisplayChanged();
    node = HostTlsGetValue(threadNodeTlsIndex);
  });
  unseen.join();
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(displayChangeCount, before + 1);
}

TEST_F(DisplayChange, TheCurrentContextGetsANewStagingSurface) {
  HDC dc = HostGetDC(HostCreateWindow(0, 0, 64, 64, nullptr));
  ASSERT_TRUE(HostSetPixelFormat(dc, 2, nullptr));
  DHGLRC handle = DrvCreateContext(dc);
  ASSERT_NE(DrvSetContext(dc, handle, nullptr), nullptr);
  RenderingContext* ctx = __glGetCurrentContext();
  ASSERT_NE(ctx->boardTextureState.stagingSurface, nullptr);
  __wglBoardDisplayChanged();
  EXPECT_NE(ctx->boardTextureState.stagingSurface, nullptr);
  // The context keeps its own copy of the count; equality shows it has taken up this notice.
  EXPECT_EQ(ctx->boardTextureState.displayChangeCount, displayChangeCount);
  DrvReleaseContext(handle);
  DrvDeleteContext(handle);
}
}  // namespace
