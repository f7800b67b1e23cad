// The record behind each context handle the loader holds.
#pragma once
#include <cstdint>
#include "host/gdi_types.h"
#include "host/win_types.h"
#include "visual_config.h"

struct RenderingContext;
struct WglDrawableRecord;
using LoaderTableCallback = void (*)(const void* table);

struct WglContextRecord {
  WglContextRecord* prev;
  WglContextRecord* next;
  WglContextRecord* nextOnDrawable;
  RenderingContext* context;
  VisualConfig* visual;
  uint8_t isCurrent;
  uint32_t ownerThread;        // -1 when not current
  uint32_t notifyFlags;        // 0x1 resized, 0x2 window destroyed, 0x4 swapped, 0x8 moved, 0x10 in transition
  uint32_t handleId;
  HWND window;
  HDC ownDC;
  PixelFormatDescriptor pixelFormatDescriptor;
  int32_t pixelFormat;
  LoaderTableCallback loaderCallback;
  WglDrawableRecord* drawable;
  DWORD ownDCType;             // object type of ownDC when it was taken
};
