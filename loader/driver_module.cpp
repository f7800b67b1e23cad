// Loading the driver and forwarding the loader notifications to DllMain.
#include <dlfcn.h>
#include <cstdlib>
#include <string>
#include "host/gdi.h"
#include "host/kernel.h"
#include "loader/loader.h"
#include "dispatch_stubs.h"
#include "loader_state.h"

namespace {
// Calls made while no driver is loaded land here.
constexpr ContextDispatchTable noDriverStubs = makeStubDispatchTable();
}  // namespace

// With no driver loaded the library and procedure pointers are null, but the table is not: it
// points at the local stubs, so calls have somewhere to land.
LoaderDriver loaderDriver = {nullptr, nullptr, nullptr, &noDriverStubs, false};

namespace {
// KORVEL_ICD_PATH wins whenever it is set. Otherwise the driver is looked for beside the module
// holding this code: /opt/gl/libfoo.so gives /opt/gl/libkorvel_icd.so. Without a directory the
// bare name is left to dlopen's search path.
std::string driverPath() {
  if (const char* p = std::getenv("KORVEL_ICD_PATH")) return p;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&loaderLoadDriver), &info) && info.dli_fname) {
    std::string self = info.dli_fname;
    auto slash = self.rfind('/');
    if (slash != std::string::npos) return self.substr(0, slash + 1) + "libkorvel_icd.so";
  }
  return "libkorvel_icd.so";
}

// Reason 2 is DLL_THREAD_ATTACH; nothing is forwarded once the driver is detached.
void threadAttachNotice() {
  if (loaderDriver.dllMain && !loaderDriver.detached) loaderDriver.dllMain(loaderDriver.library, 2, nullptr);
}

void threadDetachNotice() {
  // Reason 3 is DLL_THREAD_DETACH. The driver hears of it before the loader drops the thread's
  // context.
  if (loaderDriver.dllMain && !loaderDriver.detached) loaderDriver.dllMain(loaderDriver.library, 3, nullptr);
  loaderForgetThreadContext();
}
}  // namespace

// Repeated calls succeed without loading again. loaderDriver is filled only after DllMain accepts
// reason 1, process attach, so a failed load leaves the stubs in place.
extern "C" BOOL loaderLoadDriver() {
  if (loaderDriver.library) return TRUE;
  auto lib = static_cast<HMODULE>(dlopen(driverPath().c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!lib) return FALSE;
  auto dllMain = reinterpret_cast<BOOL (*)(HMODULE, DWORD, void*)>(dlsym(lib, "DllMain"));
  auto stubs = reinterpret_cast<const ContextDispatchTable* (*)()>(dlsym(lib, "__wglGetStubDispatchTable"));
  if (!dllMain || !stubs || !dllMain(lib, 1, nullptr)) {
    dlclose(lib);
    return FALSE;
  }
  loaderDriver.library = lib;
  loaderDriver.dllMain = dllMain;
  loaderDriver.drvGetProcAddress = reinterpret_cast<PROC (*)(const char*)>(dlsym(lib, "DrvGetProcAddress"));
  loaderDriver.stubTable = stubs();
  HostRegisterThreadNotices(threadAttachNotice, threadDetachNotice);
  HostRegisterPixelFormatDriver(
      reinterpret_cast<HostDescribePixelFormatProc>(dlsym(lib, "DrvDescribePixelFormat")),
      reinterpret_cast<HostSetPixelFormatProc>(dlsym(lib, "DrvSetPixelFormat")));
  return TRUE;
}

extern "C" BOOL loaderDetachDriver() {
  if (!loaderDriver.dllMain || loaderDriver.detached) return FALSE;
  loaderForgetThreadContext();
  // Set before the call, so thread notices stop and a second detach returns FALSE.
  loaderDriver.detached = true;
  return loaderDriver.dllMain(loaderDriver.library, 0, nullptr);
}

// The host's callbacks go first, since the pixel format ones point into the library. The detach
// does nothing if it already happened, and the reset replaces a table pointer obtained from the
// closed library.
extern "C" void loaderUnloadDriver() {
  if (!loaderDriver.library) return;
  HostRegisterThreadNotices(nullptr, nullptr);
  HostRegisterPixelFormatDriver(nullptr, nullptr);
  loaderDetachDriver();
  dlclose(loaderDriver.library);
  loaderDriver = LoaderDriver{nullptr, nullptr, nullptr, &noDriverStubs, false};
}

extern "C" HMODULE loaderDriverModule() { return loaderDriver.library; }

extern "C" void* loaderDriverEntry(const char* name) {
  return loaderDriver.library ? dlsym(loaderDriver.library, name) : nullptr;
}

extern "C" PROC wglGetProcAddress(const char* name) {
  return loaderDriver.drvGetProcAddress ? loaderDriver.drvGetProcAddress(name) : nullptr;
}
