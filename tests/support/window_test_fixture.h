// The fixture of the window-system tests through the loader: the driver
// loaded, windows and memory DCs at hand, the Drv entries by name.
#pragma once
#include <cstring>
#include "driver_fixture.h"
#include "window_stand_ins.h"
#include "../../include/dispatch_table.h"   // the procedure table the driver hands out

using TableCallback = void (*)(const void* table);

class WindowSystemTest : public DriverTest {
 protected:
  void SetUp() override {
    resetWindowStandIns();
    DriverTest::SetUp();
  }
  void TearDown() override {
    DriverTest::TearDown();
    resetWindowStandIns();
  }
  // A window's DC with a pixel format set.
  HDC formattedWindowDc(int format = 2, int x = 10, int y = 20, int width = 64, int height = 48) {
    HWND w = HostCreateWindow(x, y, width, height, nullptr);
    HDC dc = HostGetDC(w);
    EXPECT_TRUE(HostSetPixelFormat(dc, format, nullptr));
    return dc;
  }
  DHGLRC create(HDC dc) { return entry<DHGLRC (*)(HDC)>("DrvCreateContext")(dc); }
  const ContextDispatchTable* set(HDC dc, DHGLRC handle, TableCallback callback = nullptr) {
    return entry<const ContextDispatchTable* (*)(HDC, DHGLRC, TableCallback)>("DrvSetContext")(dc, handle, callback);
  }
  BOOL release(DHGLRC handle) { return entry<BOOL (*)(DHGLRC)>("DrvReleaseContext")(handle); }
  BOOL remove(DHGLRC handle) { return entry<BOOL (*)(DHGLRC)>("DrvDeleteContext")(handle); }
  BOOL share(DHGLRC first, DHGLRC second) { return entry<BOOL (*)(DHGLRC, DHGLRC)>("DrvShareLists")(first, second); }
  BOOL copy(DHGLRC source, DHGLRC destination, UINT mask) {
    return entry<BOOL (*)(DHGLRC, DHGLRC, UINT)>("DrvCopyContext")(source, destination, mask);
  }
  const void* stubTable() { return entry<const void* (*)()>("__wglGetStubDispatchTable")(); }
};
