// For unit tests over the static copy of the driver: the process attach of
// the driver itself, with GDI's pixel format calls and the host's thread
// notices reaching its entries as the system library would pass them on.
#pragma once
#include <gtest/gtest.h>
#include "context_record.h"
#include "dispatch_table.h"
#include "window_stand_ins.h"

extern "C" BOOL DllMain(HMODULE module, DWORD reason, void* reserved);
extern "C" int DrvDescribePixelFormat(HDC dc, int format, UINT bytes, PixelFormatDescriptor* descriptor);
extern "C" BOOL DrvSetPixelFormat(HDC dc, int format);
extern "C" DHGLRC DrvCreateContext(HDC dc);
extern "C" BOOL DrvDeleteContext(DHGLRC handle);
extern "C" BOOL DrvReleaseContext(DHGLRC handle);
extern "C" BOOL DrvShareLists(DHGLRC first, DHGLRC second);
extern "C" const ContextDispatchTable* DrvSetContext(HDC dc, DHGLRC handle, LoaderTableCallback callback);

class DriverUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWindowStandIns();
    scratch_ = new ScratchFolder;
    HostRegisterPixelFormatDriver(DrvDescribePixelFormat, DrvSetPixelFormat);
    HostRegisterThreadNotices([] { DllMain(nullptr, 2, nullptr); }, [] { DllMain(nullptr, 3, nullptr); });
    ASSERT_TRUE(DllMain(nullptr, 1, nullptr));
  }
  void TearDown() override {
    DllMain(nullptr, 0, nullptr);
    HostRegisterThreadNotices(nullptr, nullptr);
    HostRegisterPixelFormatDriver(nullptr, nullptr);
    delete scratch_;
    resetWindowStandIns();
  }
  ScratchFolder* scratch_ = nullptr;
};
