// Drawables: one record per window or memory device context, the buffers
// contexts draw into, the window geometry, swap hints and the drawable lock.
#pragma once
#include <cstdint>
#include "drawable_buffers.h"
#include "host/kernel.h"
#include "host/window_manager.h"

struct WglContextRecord;

struct DrawableLock {
  HostCriticalSection section;
  int32_t count;   // references to the lock: 1 at creation
};

// Region data in the system's layout: a 32-byte header, then the rectangles.
struct SwapHintRect {
  LONG left, top, right, bottom;
};
struct SwapHintRegion {
  DWORD headerSize;   // 32
  DWORD type;         // 1 = rectangles
  DWORD count;
  DWORD rectBytes;
  SwapHintRect bounds;
  // the rectangles follow
};
inline SwapHintRect* swapHintRects(SwapHintRegion* region) {
  return reinterpret_cast<SwapHintRect*>(region + 1);
}

// A bitmap as a memory DC's front buffer was made from it: its handle and
// its memory. Handles are reused, so a bitmap is the same only when all of
// these are.
struct SelectedBitmap {
  void* handle;
  void* bits;
  int32_t width, height, bitsPixel, widthBytes;
  bool operator==(const SelectedBitmap&) const = default;
};

struct WglDrawableRecord {
  WglDrawableRecord* prev;
  WglDrawableRecord* next;
  WglContextRecord* firstContext;   // chain through nextOnDrawable
  HDC dc;                           // the key of a memory-DC drawable
  HWND window;                      // the key of a window drawable; 0 for a memory DC
  int32_t originX, originY;         // screen position of the client area
  SwapHintRect screenRect;
  int32_t width, height;
  int32_t pixelFormat;
  SwapHintRegion* swapHints;
  int32_t swapHintCapacity;
  SwapHintRect drawRect;
  uint8_t drawRectSet;
  void (*freeHook)(WglDrawableRecord* drawable);
  void (*paletteHook)(WglDrawableRecord* drawable);
  int (*swapProc)(WglDrawableRecord* drawable);
  DrawableBuffers buffers;
  int32_t clipRectCount;
  SwapHintRect* clipRects;
  int32_t drawableRefCount;
  SelectedBitmap frontBitmap;       // memory DC: the bitmap the front buffer was made from, or the
                                    // unfit one (or none) it was dropped for
  uint32_t flipParity;              // flips of the flip chain while this window held it, modulo 2
};

constexpr const char* kWndProcProperty = "ICD_WIN_PROP_INSTANCE_WND_PROC";
constexpr uint32_t kNotifyResized = 0x1;
constexpr uint32_t kNotifyDestroyed = 0x2;
constexpr uint32_t kNotifySwapped = 0x4;
constexpr uint32_t kNotifyMoved = 0x8;
constexpr uint32_t kNotifyInProgress = 0x10;

// The list (under the driver lock).
WglDrawableRecord* __wglFindDrawable(HDC dc, HWND window);
WglDrawableRecord* __wglFindOrCreateDrawable(HDC dc, HWND window, const VisualConfig* visual);
WglDrawableRecord* __wglCreateDrawable(HDC dc, HWND window, const VisualConfig* visual);
BOOL __wglReleaseDrawable(WglDrawableRecord* drawable);
// One reference dropped under the drawable's lock; the lock goes with the
// last reference, after it has been left.
BOOL __wglReleaseDrawableReference(WglDrawableRecord* drawable);
void __wglDeleteAllDrawables();
extern WglDrawableRecord drawableListHead;

void __wglBindContextToDrawable(WglContextRecord* record, WglDrawableRecord* drawable);
void __wglUnbindContextFromDrawable(WglContextRecord* record, WglDrawableRecord* drawable);

// The lock.
DrawableLock* __wglCreateDrawableLock();
void __wglEnterDrawableLock(DrawableLock* lock);
void __wglLeaveDrawableLock(DrawableLock* lock);
void __wglDropDrawableLock(DrawableLock* lock);
void __wglLockDrawable(DrawableBuffers* buffers, RenderingContext* ctx);
void __wglUnlockDrawable(DrawableBuffers* buffers);

// Geometry.
uint32_t __wglQueryWindowGeometry(WglDrawableRecord* drawable);
BOOL __wglResizeDrawableBuffers(WglDrawableRecord* drawable);
BOOL __wglResizeBuffers(WglDrawableRecord* drawable);
BOOL __wglResizeFrontBuffer(WglDrawableRecord* drawable);
BOOL __wglUpdateDrawableGeometry(WglDrawableRecord* drawable);
DrawableGeometry __wglGetDrawableGeometry(DrawableBuffers* buffers);
int __wglRefreshDrawableGeometry(DrawableBuffers* buffers);

// Swap hints and the drawable rectangle.
int __wglAddSwapHintRect(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
void __wglClearSwapHintRects(DrawableBuffers* buffers);
void __wglSetDrawableRect(DrawableBuffers* buffers, int32_t x, int32_t y, int32_t width, int32_t height);
SwapHintRegion* __wglAllocSwapHints(int32_t capacity);

// Window subclassing and messages.
LRESULT __wglWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void __wglWindowDestroyed(WglDrawableRecord* drawable, HWND window);
void __wglCallPaletteHook(WglDrawableRecord* drawable);
void __wglRestoreWindowProc(HWND window);

// Buffer set-up of the board procedures.
BOOL __wglBoardInitWindowDrawable(WglDrawableRecord* drawable);
void __wglFreeBuffers(WglDrawableRecord* drawable);
void __wglPaletteChanged(WglDrawableRecord* drawable);

inline WglDrawableRecord* drawableOf(DrawableBuffers* buffers) { return buffers ? buffers->owner : nullptr; }
