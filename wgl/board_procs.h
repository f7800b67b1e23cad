// The table through which the window-system layer calls the board layer.
// A null procedure is skipped by its caller.
#pragma once
#include <cstdint>
#include "host/gdi_types.h"
#include "host/win_types.h"

struct RenderingContext;
struct ContextImports;
struct VisualConfig;
struct WglDrawableRecord;

struct BoardProcTable {
  uint32_t flags;   // 0x04 back buffers, 0x20 depth buffers may live in video memory
  int (*chooseTexelFormat)(RenderingContext* ctx, void* level, uint32_t internalFormat);
  BOOL (*processAttach)(DWORD threadId);
  BOOL (*processDetach)(DWORD threadId);
  BOOL (*threadAttach)(DWORD threadId);
  BOOL (*threadDetach)(DWORD threadId);
  int (*describePixelFormat)(HDC dc, PixelFormatDescriptor* destination, int index);
  void (*displayChanged)();
  void (*initTextureManager)(RenderingContext* ctx);
  RenderingContext* (*createContext)(const ContextImports* imports, const VisualConfig* visual);
  BOOL (*initWindowDrawable)(WglDrawableRecord* drawable);
  BOOL (*initDibDrawable)(WglDrawableRecord* drawable);
  void (*freeDrawable)(WglDrawableRecord* drawable);
  void (*paletteChanged)(WglDrawableRecord* drawable);
};

extern const BoardProcTable KorvelBoardProcs;
