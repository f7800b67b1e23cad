/*
 * Keeps windows in a handle table under one recursive lock and delivers messages by calling the
 * window procedure directly on the sender's thread. State is read and changed under the lock, but
 * messages are sent after this code lets go of it, so a procedure may move or destroy its window
 * and the code looks the handle up again afterwards. Changes to position, stacking or existence
 * raise a counter, which DirectDraw reads through a small table of functions along with client
 * rectangles.
 */
#include <algorithm>
#include <cstring>
#include "host/ddraw_window_source.h"
#include "host/window_test_hooks.h"
#include "window_system.h"

namespace host {
// Never destroyed: windows and GDI objects live until the process ends.
WindowSystem& windowSystem() {
  static WindowSystem* ws = new WindowSystem;
  return *ws;
}

HWND desktopWindowLocked(WindowSystem& ws) {
  // Made on first request; the caller holds the lock.
  if (!ws.desktopWindow) {
    auto* w = new Window{0, 0, ws.desktop.width, ws.desktop.height, HostDefWindowProc, nullptr, {}};
    ws.desktopWindow = ws.windows.add<HWND>(w);
    // The device context is created for a handle, so the window must be in the table first.
    w->dc = newDeviceContext(ws, kObjDc, ws.desktopWindow);
  }
  return ws.desktopWindow;
}
}  // namespace host

using host::Window;
using host::windowSystem;

namespace {
// Call with the lock held, and keep it while using the pointer, since another thread could delete
// the window.
Window* findWindow(HWND window) { return windowSystem().windows.find(window); }

void windowChanged() { ++windowSystem().windowChanges; }

// What DirectDraw's clippers see of the windows: their client areas on the
// screen and the stacking order.
BOOL sourceClientScreenRect(HWND window, RECT* rect) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  Window* w = findWindow(window);
  // The desktop is not offered as a clipping window.
  if (!w || window == ws.desktopWindow) return FALSE;
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

// Lists the windows stacked above this one, topmost first, whether or not they overlap it. The
// result is the full count even when the array is smaller: three windows with a capacity of 2
// write two rectangles and return 3.
int sourceCoveringRects(HWND window, RECT* rects, int capacity) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  Window* self = findWindow(window);
  if (!self) return 0;
  std::vector<Window*> above;
  ws.windows.forEach([&](void* h, Window* w) {
    // The desktop and windows of zero area cannot cover anything.
    if (h != ws.desktopWindow && w->stackOrder > self->stackOrder && w->width > 0 && w->height > 0) above.push_back(w);
  });
  std::sort(above.begin(), above.end(), [](Window* a, Window* b) { return a->stackOrder > b->stackOrder; });
  int n = 0;
  for (Window* w : above) {
    if (n < capacity) rects[n] = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
    ++n;
  }
  return n;
}

// A caller can compare this with an earlier value to learn whether its rectangles are out of date.
DWORD sourceChangeCount() {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  return windowSystem().windowChanges;
}

const DDrawWindowSource windowManagerSource = {sourceClientScreenRect, sourceCoveringRects, sourceChangeCount};

// A static object, so the connection is made during static initialisation, before any explicit
// call.
struct ConnectDirectDraw {
  ConnectDirectDraw() { HostDDrawSetWindowSource(&windowManagerSource); }
} connectDirectDraw;

// The procedure is read under the lock and called without it: window
// procedures take locks of their own.
WNDPROC procOf(HWND window) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  return w ? w->proc : nullptr;
}
}  // namespace

extern "C" LRESULT HostDefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

extern "C" HWND HostCreateWindow(int x, int y, int width, int height, WNDPROC proc) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  // Zero sizes are allowed, negative ones are not.
  if (width < 0 || height < 0) return nullptr;
  auto* w = new Window{x, y, width, height, proc ? proc : HostDefWindowProc, nullptr, {}};
  // Numbers only rise, which places each new window above the earlier ones.
  w->stackOrder = ws.nextStackOrder++;
  auto hwnd = ws.windows.add<HWND>(w);
  w->dc = host::newDeviceContext(ws, kObjDc, hwnd);
  windowChanged();
  return hwnd;
}

extern "C" BOOL HostIsWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  return findWindow(window) != nullptr;
}

extern "C" HWND HostGetDesktopWindow() {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  return host::desktopWindowLocked(ws);
}

extern "C" LRESULT HostSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // An unknown window yields 0, the same answer as the default procedure gives.
  WNDPROC proc = procOf(window);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

extern "C" LRESULT HostCallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

extern "C" BOOL HostMoveWindow(HWND window, int x, int y, int width, int height) {
  if (!HostIsWindow(window) || width < 0 || height < 0) return FALSE;
  HostSendMessage(window, kWmWindowPosChanging, 0, 0);
  bool resized;
  {
    std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
    Window* w = findWindow(window);
    // The handler of the first message may have destroyed the window.
    if (!w) return FALSE;
    // Compared only now, so a size set by that handler counts as the old one.
    resized = w->width != width || w->height != height;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    windowChanged();
  }
  // Sent even if the position stayed the same; only the size message depends on a change.
  HostSendMessage(window, kWmWindowPosChanged, 0, 0);
  if (resized) {
    // 640 x 480 packs to 0x01E00280, width in the low word.
    LPARAM size = static_cast<LPARAM>((width & 0xFFFF) | ((height & 0xFFFF) << 16));
    HostSendMessage(window, kWmSize, 0, size);
  }
  return TRUE;
}

extern "C" BOOL HostDestroyWindow(HWND window) {
  auto& ws = windowSystem();
  {
    std::lock_guard<std::recursive_mutex> g(ws.lock);
    if (!findWindow(window) || window == ws.desktopWindow) return FALSE;
  }
  // Sent while the handle, properties and device context still work, so the procedure can use them
  // to clean up.
  HostSendMessage(window, kWmDestroy, 0, 0);
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  Window* w = findWindow(window);
  // If the handler destroyed the window itself, that inner call did the freeing and this one must
  // not repeat it.
  if (!w) return FALSE;
  host::freeGdiObject(ws, w->dc);
  ws.windows.remove(window);
  delete w;
  windowChanged();
  return TRUE;
}

extern "C" BOOL HostBringWindowToTop(HWND window) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  Window* w = findWindow(window);
  if (!w) return FALSE;
  // Taking the next number is enough; no other window has to be renumbered.
  w->stackOrder = ws.nextStackOrder++;
  windowChanged();
  return TRUE;
}

extern "C" HDC HostGetDC(HWND window) {
  auto& ws = windowSystem();
  std::lock_guard<std::recursive_mutex> g(ws.lock);
  if (!window) window = host::desktopWindowLocked(ws);
  Window* w = findWindow(window);
  return w ? w->dc : nullptr;
}

extern "C" int HostReleaseDC(HWND window, HDC dc) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  // Nothing is freed, because the context lives as long as its window.
  return w && w->dc == dc ? 1 : 0;
}

extern "C" HWND HostWindowFromDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  host::GdiObject* o = windowSystem().objects.find(dc);
  // Known objects of other types also give null.
  return o && o->type == kObjDc ? o->window : nullptr;
}

extern "C" BOOL HostGetClientRect(HWND window, HostRect* rect) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  if (!w || !rect) return FALSE;
  *rect = HostRect{0, 0, w->width, w->height};
  return TRUE;
}

extern "C" BOOL HostClientToScreen(HWND window, HostPoint* point) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  if (!w || !point) return FALSE;
  // In a window at (-10, 20), the point (5, 5) becomes (-5, 25).
  point->x += w->x;
  point->y += w->y;
  return TRUE;
}

extern "C" BOOL HostSetProp(HWND window, const char* name, HANDLE value) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  if (!w || !name) return FALSE;
  // Setting an existing name replaces its value. A stored null cannot be told from a missing
  // property when read back.
  w->props[name] = value;
  return TRUE;
}

extern "C" HANDLE HostGetProp(HWND window, const char* name) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

extern "C" HANDLE HostRemoveProp(HWND window, const char* name) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  // Saved first, as erasing invalidates the iterator.
  HANDLE value = it->second;
  w->props.erase(it);
  return value;
}

extern "C" LONG_PTR HostGetWindowLongPtr(HWND window, int index) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  // The window procedure is the only word supported.
  if (!w || index != kGwlpWndProc) return 0;
  return reinterpret_cast<LONG_PTR>(w->proc);
}

extern "C" LONG_PTR HostSetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  Window* w = findWindow(window);
  // Zero is refused, so a window is never left without a procedure. A subclassing caller keeps the
  // returned old one and passes messages on through HostCallWindowProc.
  if (!w || index != kGwlpWndProc || !value) return 0;
  auto old = reinterpret_cast<LONG_PTR>(w->proc);
  w->proc = reinterpret_cast<WNDPROC>(value);
  return old;
}

extern "C" int HostTestWindowCount() {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  long n = windowSystem().windows.count();
  // The desktop shares the table but is left out once it exists: two windows plus the desktop
  // count as 2.
  return static_cast<int>(windowSystem().desktopWindow ? n - 1 : n);
}
