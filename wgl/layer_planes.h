// Layer planes: no pixel format of this driver has any.
#pragma once
#include "driver_export.h"
#include "host/win_types.h"

struct LayerPlaneDescriptor {   // 32 bytes, the system's layout
  WORD size;
  WORD version;
  DWORD flags;
  BYTE pixelType;
  BYTE colorBits;
  BYTE redBits, redShift, greenBits, greenShift, blueBits, blueShift;
  BYTE alphaBits, alphaShift;
  BYTE accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
  BYTE depthBits, stencilBits, auxBuffers;
  BYTE layerPlane;
  BYTE reserved;
  DWORD transparent;
};
static_assert(sizeof(LayerPlaneDescriptor) == 32);

DRIVER_EXPORT BOOL DrvDescribeLayerPlane(HDC dc, int format, int layer, UINT bytes, LayerPlaneDescriptor* plane);
