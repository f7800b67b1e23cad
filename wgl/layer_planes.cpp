/*
 * Answers the layer-plane entry points with fixed results: the describe and palette calls write
 * nothing into the caller's buffers, and only a main-plane swap goes further, on to
 * DrvSwapBuffers.
 */
#include "layer_planes.h"
#include "error_log.h"
#include "host/gdi.h"
#include "wgl_process.h"

// The surface code's swap, when it is in the driver.
extern "C" BOOL DrvSwapBuffers(HDC dc) __attribute__((weak, visibility("default")));

// There is no plane to describe: the descriptor would be left unwritten.
DRIVER_EXPORT BOOL DrvDescribeLayerPlane(HDC, int, int, UINT, LayerPlaneDescriptor*) {
  __wglGetCurrentContext();
  __wglReportSystemError("wglDescribeLayerPlane", 2000);
  return FALSE;
}

DRIVER_EXPORT int DrvGetLayerPaletteEntries(HDC dc, int layer, int, int, DWORD*) {
  if (layer == 0) {
    __wglReportSystemError("wglDescribeLayerPlane", 2000);
    return 0;
  }
  return HostGetObjectType(dc) == kObjDc ? 1 : 0;
}

DRIVER_EXPORT int DrvSetLayerPaletteEntries(HDC, int layer, int, int, const DWORD*) {
  if (layer == 0) __wglReportSystemError("wglDescribeLayerPlane", 2000);
  return 0;
}

DRIVER_EXPORT BOOL DrvRealizeLayerPalette(HDC dc, int layer, BOOL) {
  if (layer == 0) {
    __wglReportSystemError("wglRealizeLayerPalette", 2000);
    return FALSE;
  }
  return HostGetObjectType(dc) == kObjDc ? 1 : 0;
}

DRIVER_EXPORT BOOL DrvSwapLayerBuffers(HDC dc, UINT planes) {
  // The weak symbol is null when nothing defines it, so it is tested before the call; without bit
  // 0 in planes nothing is swapped.
  if ((planes & 0x1) && DrvSwapBuffers) DrvSwapBuffers(dc);
  return TRUE;
}
