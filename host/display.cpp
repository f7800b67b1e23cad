// The desktop, the display driver's escapes and the reset of the window
#include <cstdlib>
// system for tests.
#include <atomic>
#include <cstring>
#include "host/window_test_hooks.h"
#include "window_system.h"

using host::windowSystem;

namespace {
constexpr int kDeepDepthEscape = 0x8009;
std::atomic<HostEscapeHandler> escapeHandler{nullptr};

void setDesktop(int width, int height, int bits, DWORD r, DWORD g, DWORD b) {
  auto& ws = windowSystem();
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
  std::lock_guard<std::recursive_mutex> lock(windowSystem().lock);
  windowSystem().desktop.deepDepth = supported;
}

extern "C" void HostTestFailDibSections(int count) {
  std::lock_guard<std::recursive_mutex> lock(windowSystem().lock);
  windowSystem().failDibSections = count;
}

extern "C" void HostRegisterDisplayDriverEscapes(HostEscapeHandler handler) {
  escapeHandler.store(handler);
}

extern "C" int HostExtEscape(HDC dc, int escape, int inBytes, const void* in, int outBytes, void* out) {
  if (!HostGetObjectType(dc)) return -1;
  if (escape == kDeepDepthEscape) {
    // Input: 0x20000000, 16, 8, 11; answer: handled, 32-bit depth available.
    static const DWORD expected[4] = {0x20000000, 16, 8, 11};
    if (inBytes != 16 || !in || std::memcmp(in, expected, sizeof expected) != 0 || outBytes < 8 || !out)
      return -1;
    DWORD answer[2] = {1, 0};
    {
      std::lock_guard<std::recursive_mutex> lock(windowSystem().lock);
      answer[1] = windowSystem().desktop.deepDepth ? 1 : 0;
    }
    std::memcpy(out, answer, sizeof answer);
    return 1;
  }
  if (HostEscapeHandler h = escapeHandler.load()) return h(dc, escape, inBytes, in, outBytes, out);
  return 0;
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
