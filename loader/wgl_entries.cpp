// The wgl* entries: each calls its Drv entry of the loaded driver.
#include "loader/loader.h"
#include "loader_state.h"

namespace {
using TableCallback = void (*)(const void* table);

// The caller supplies the entry's signature as F and nothing checks it, so it must match the Drv
// entry exactly. The name is looked up again at each call, and a null result is turned into a
// failure answer by the caller.
template <class F>
F driverEntry(const char* name) {
  return reinterpret_cast<F>(loaderDriverEntry(name));
}

// Having no current context counts as success, so a thread's first make-current passes straight
// through. The thread's state is cleared only after the driver agrees; when it refuses, the old
// context stays recorded as current.
BOOL releaseThreadContext() {
  if (!loaderThreadContext) return TRUE;
  auto release = driverEntry<BOOL (*)(DHGLRC)>("DrvReleaseContext");
  if (!release || !release(loaderThreadContext)) return FALSE;
  loaderForgetThreadContext();
  return TRUE;
}
}  // namespace

extern "C" HGLRC wglCreateLayerContext(HDC dc, int layer) {
  auto create = driverEntry<DHGLRC (*)(HDC, int)>("DrvCreateLayerContext");
  return create ? loaderContextHandle(create(dc, layer)) : nullptr;
}

extern "C" HGLRC wglCreateContext(HDC dc) {
  auto create = driverEntry<DHGLRC (*)(HDC)>("DrvCreateContext");
  return create ? loaderContextHandle(create(dc)) : nullptr;
}

extern "C" BOOL wglMakeCurrent(HDC dc, HGLRC handle) {
  DHGLRC context = loaderDriverHandle(handle);
  // Both must match: the same context on another DC is released and set afresh. A null context is
  // never `same`, so it takes the release path.
  bool same = context && context == loaderThreadContext && dc == loaderThreadDC;
  if (!same && !releaseThreadContext()) return FALSE;
  if (!context) return TRUE;
  auto set = driverEntry<const ContextDispatchTable* (*)(HDC, DHGLRC, TableCallback)>("DrvSetContext");
  const ContextDispatchTable* table = set ? set(dc, context, loaderTableCallback) : nullptr;
  if (!table) {
    // In the other case the release has already cleared the thread's state. Here it was skipped,
    // so the old table is dropped now, or gl* calls would keep using it after the failed set.
    if (same) loaderForgetThreadContext();
    return FALSE;
  }
  loaderThreadTable = table;
  loaderThreadContext = context;
  loaderThreadDC = dc;
  return TRUE;
}

extern "C" BOOL wglDeleteContext(HGLRC handle) {
  DHGLRC context = loaderDriverHandle(handle);
  auto remove = driverEntry<BOOL (*)(DHGLRC)>("DrvDeleteContext");
  if (!remove || !remove(context)) return FALSE;
  // Only the calling thread's record can be cleared here. Without this, its gl* calls would go on
  // through the deleted context's table.
  if (context == loaderThreadContext) loaderForgetThreadContext();
  return TRUE;
}

extern "C" BOOL wglShareLists(HGLRC first, HGLRC second) {
  auto share = driverEntry<BOOL (*)(DHGLRC, DHGLRC)>("DrvShareLists");
  return share ? share(loaderDriverHandle(first), loaderDriverHandle(second)) : FALSE;
}

extern "C" BOOL wglCopyContext(HGLRC source, HGLRC destination, UINT mask) {
  auto copy = driverEntry<BOOL (*)(DHGLRC, DHGLRC, UINT)>("DrvCopyContext");
  return copy ? copy(loaderDriverHandle(source), loaderDriverHandle(destination), mask) : FALSE;
}

extern "C" HGLRC wglGetCurrentContext() { return loaderContextHandle(loaderThreadContext); }
extern "C" HDC wglGetCurrentDC() { return loaderThreadDC; }

extern "C" BOOL wglDescribeLayerPlane(HDC dc, int format, int layer, UINT bytes,
                                      LayerPlaneDescriptor* descriptor) {
  auto describe = driverEntry<BOOL (*)(HDC, int, int, UINT, LayerPlaneDescriptor*)>("DrvDescribeLayerPlane");
  return describe ? describe(dc, format, layer, bytes, descriptor) : FALSE;
}

extern "C" int wglGetLayerPaletteEntries(HDC dc, int layer, int first, int count, DWORD* colors) {
  auto get = driverEntry<int (*)(HDC, int, int, int, DWORD*)>("DrvGetLayerPaletteEntries");
  // The answer is a count, so a missing entry gives 0 entries.
  return get ? get(dc, layer, first, count, colors) : 0;
}

extern "C" int wglSetLayerPaletteEntries(HDC dc, int layer, int first, int count, const DWORD* colors) {
  auto set = driverEntry<int (*)(HDC, int, int, int, const DWORD*)>("DrvSetLayerPaletteEntries");
  return set ? set(dc, layer, first, count, colors) : 0;
}

extern "C" BOOL wglRealizeLayerPalette(HDC dc, int layer, BOOL realize) {
  auto realizeEntry = driverEntry<BOOL (*)(HDC, int, BOOL)>("DrvRealizeLayerPalette");
  return realizeEntry ? realizeEntry(dc, layer, realize) : FALSE;
}

extern "C" BOOL wglSwapLayerBuffers(HDC dc, UINT planes) {
  auto swap = driverEntry<BOOL (*)(HDC, UINT)>("DrvSwapLayerBuffers");
  return swap ? swap(dc, planes) : FALSE;
}

// The library finishes the context's commands before the swap, calling
// glFinish within the first bytes of this entry: the driver knows the call
// by its return address and does not wait for the chip, since the swap does.
extern "C" __attribute__((noinline)) BOOL wglSwapBuffers(HDC dc) {
  // No null test is needed, because a thread without a context has the forwarding table. The call
  // must stay ahead of the lookup, to keep its return address near the start of the function.
  loaderSlots()->glFinish();
  auto swap = driverEntry<BOOL (*)(HDC)>("DrvSwapBuffers");
  return swap ? swap(dc) : FALSE;
}
