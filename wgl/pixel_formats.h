// The pixel formats the driver offers and the VisualConfig made from one.
#pragma once
#include "host/gdi.h"
#include "visual_config.h"

constexpr int kPixelFormatTableSize = 30;
extern const PixelFormatDescriptor PixelFormatTable[kPixelFormatTableSize];

struct ColorLayout {
  int32_t bits;
  DWORD masks[4];   // red, green, blue, alpha
};

int __wglBoardDescribePixelFormat(HDC dc, PixelFormatDescriptor* destination, int index);
ColorLayout __wglQueryDesktopFormat(HDC dc);
DWORD __wglQueryDeepDepthSupport();
void __wglVisualFromPixelFormat(VisualConfig* visual, const PixelFormatDescriptor* descriptor);
// Drops every offered list so that the next description rebuilds it.
void __wglFreeOfferedFormats();
// Marks them for rebuilding where the driver lock cannot be taken.
void __wglMarkOfferedFormatsStale();
void __wglBoardDisplayChanged();

#include "board/board_settings.h"
// Ruro3Z.ForcePrimaryPitch, 1 when neither the environment nor the registry has it.
DWORD __wglForcePrimaryPitchSetting();
