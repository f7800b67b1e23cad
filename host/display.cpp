// The desktop, whose mode is DirectDraw's display mode, escapes to the
// display driver behind display DCs, and the reset of the window system for
// tests.
#include <cstdlib>
#include <cstring>
#include "host/display_driver.h"
#include "host/display_driver_test_hooks.h"
#include "host/window_test_hooks.h"
#include "video_memory.h"
#include "window_system.h"

using host::windowSystem;

namespace {
void setDesktop(int width, int height, int bits, DWORD r, DWORD g, DWORD b) {
  auto& ws = windowSystem();
  DWORD masks[3];
  {
    std::lock_guard<std::recursive_mutex> lock(ws.lock);
    ws.desktop.width = width;
    ws.desktop.height = height;
    ws.desktop.bits = bits;
    if (r | g | b) {
      ws.desktop.masks[0] = r, ws.desktop.masks[1] = g, ws.desktop.masks[2] = b;
    } else {
      host::defaultMasks(bits, ws.desktop.masks);
    }
    if (host::Window* d = ws.windows.find(ws.desktopWindow)) {
      d->width = width;
      d->height = height;
    }
    std::memcpy(masks, ws.desktop.masks, sizeof masks);
  }
  // Outside the window system's lock: DirectDraw asks the window manager
  // about windows under its own.
  hostChangeDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), static_cast<DWORD>(bits), 0, masks);
}
}  // namespace

extern "C" void HostTestSetDesktop(int width, int height, int bits, DWORD r, DWORD g, DWORD b) {
  setDesktop(width, height, bits, r, g, b);
}

extern "C" void HostTestChangeDisplayMode(int width, int height, int bits, DWORD r, DWORD g,
                                          DWORD b) {
  setDesktop(width, height, bits, r, g, b);
  std::vector<HWND> windows;
  {
    auto& ws = windowSystem();
    std::lock_guard<std::recursive_mutex> lock(ws.lock);
    ws.windows.forEach([&](void* h, host::Window*) {
      if (h != ws.desktopWindow) windows.push_back(static_cast<HWND>(h));
    });
  }
  LPARAM size = static_cast<LPARAM>((width & 0xFFFF) | ((height & 0xFFFF) << 16));
  for (HWND w : windows) HostSendMessage(w, kWmDisplayChange, static_cast<WPARAM>(bits), size);
}

extern "C" void HostTestSetDeepDepthSupport(BOOL supported) {
  BoardDriverSettings settings = HostBoardTestSettings();
  settings.deepDepth = supported ? 1 : 0;
  HostBoardTestApply(settings);
}

extern "C" void HostTestFailDibSections(int count) {
  std::lock_guard<std::recursive_mutex> lock(windowSystem().lock);
  windowSystem().failDibSections = count;
}

// Escapes on a DC of the display reach the display driver; other DCs have
// no driver that knows them.
extern "C" int HostExtEscape(HDC dc, int escape, int inBytes, const void* in, int outBytes, void* out) {
  DWORD type = HostGetObjectType(dc);
  if (!type) return -1;
  if (type != kObjDc) return 0;
  return HostDisplayDriverEscape(escape, inBytes, in, outBytes, out);
}

extern "C" void HostTestResetWindowSystem() {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> lock(ws.lock);
  // No messages: whatever subclassed the windows may be gone.
  std::vector<void*> windows, objects;
  ws.windows.forEach([&](void* h, host::Window*) { windows.push_back(h); });
  for (void* h : windows) {
    host::Window* w = ws.windows.find(h);
    ws.windows.remove(h);
    delete w;
  }
  ws.objects.forEach([&](void* h, host::GdiObject*) { objects.push_back(h); });
  for (void* h : objects) {
    host::GdiObject* o = ws.objects.find(h);
    std::free(o->bits);
    ws.objects.remove(h);
    delete o;
  }
  ws.desktopWindow = nullptr;
  ws.defaultBitmap = nullptr;
  for (auto& b : ws.stockBrushes) b = nullptr;
  ws.failDibSections = 0;
  ws.desktop = host::Desktop{};
}

extern "C" long HostTestLiveGdiObjects() {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> lock(ws.lock);
  long n = 0;
  ws.objects.forEach([&](void*, host::GdiObject* o) { n += !o->stock && o->window == nullptr; });
  return n;
}
