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
struct TexelFormatDescriptor;

struct BoardProcTable {
  uint32_t flags;   // 0x04 back buffers, 0x20 depth buffers may live in video memory
  // The storage of a texture level of the requested internal format, with its base format.
  const TexelFormatDescriptor* (*chooseTexelFormat)(uint32_t internalFormat, uint32_t* baseFormat);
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
