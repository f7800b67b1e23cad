// The stand-in for the system OpenGL library: it loads the driver, calls its
// Drv entry points, and exports the gl* entry points, which jump through the
// calling thread's current procedure table.
#pragma once
#include <GL/gl.h>
#include "host/win_types.h"

extern "C" {
// Loads the driver (KORVEL_ICD_PATH, else libkorvel_icd.so beside this
// library) and runs its process attach; FALSE when either fails.
BOOL loaderLoadDriver();
// Runs the driver's process detach and unloads it.
void loaderUnloadDriver();
// Runs process detach only, leaving the driver mapped.
BOOL loaderDetachDriver();
HMODULE loaderDriverModule();
// A Drv entry of the loaded driver by name, or null.
void* loaderDriverEntry(const char* name);

PROC wglGetProcAddress(const char* name);

// Rendering contexts, each entry calling its Drv entry. A context handle is
// the driver's.
struct HGLRC__;
using HGLRC = HGLRC__*;
struct PixelFormatDescriptor;
struct LayerPlaneDescriptor;
HGLRC wglCreateContext(HDC dc);
HGLRC wglCreateLayerContext(HDC dc, int layer);
// Releases the thread's old context first (unless it is the same context on
// the same DC), then makes `context` current on `dc`; with no context it only
// releases. The thread's gl* calls then go through the table the driver gave.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);
BOOL wglShareLists(HGLRC first, HGLRC second);
BOOL wglCopyContext(HGLRC source, HGLRC destination, UINT mask);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
BOOL wglDescribeLayerPlane(HDC dc, int format, int layer, UINT bytes, LayerPlaneDescriptor* descriptor);
int wglGetLayerPaletteEntries(HDC dc, int layer, int first, int count, DWORD* colors);
int wglSetLayerPaletteEntries(HDC dc, int layer, int first, int count, const DWORD* colors);
BOOL wglRealizeLayerPalette(HDC dc, int layer, BOOL realize);
BOOL wglSwapLayerBuffers(HDC dc, UINT planes);
// Finishes the thread's GL commands through its table, then swaps.
BOOL wglSwapBuffers(HDC dc);
}

// A context handle carries the driver's handle number: the one conversion
// between the two.
inline HGLRC loaderContextHandle(DHGLRC driverHandle) { return reinterpret_cast<HGLRC>(driverHandle); }
inline DHGLRC loaderDriverHandle(HGLRC context) { return reinterpret_cast<DHGLRC>(context); }

// Notices the driver sent this thread through the table-change callback.
struct LoaderNotices {
  int count;
  const void* lastTable;
};
LoaderNotices loaderThreadNotices();
void loaderResetThreadNotices();
// The table this thread's gl* calls go through now.
const void* loaderCurrentTable();
