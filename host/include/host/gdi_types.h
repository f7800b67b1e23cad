// Pixel format descriptor in the system's 40-byte layout.
#pragma once
#include "host/win_types.h"

// Describes one pixel format a device context can have: flag bits say where it can draw, and byte
// fields how colour, depth and stencil bits are divided, packed without padding as 8 + 20 + 12
// bytes.
struct PixelFormatDescriptor {
  WORD size;          // 40
  WORD version;       // 1
  DWORD flags;
  BYTE pixelType;     // 0 RGBA, 1 colour index
  BYTE colorBits;
  // A shift counts the bits below its channel: 5-6-5 red has 5 bits, shift 11.
  BYTE redBits, redShift;
  BYTE greenBits, greenShift;
  BYTE blueBits, blueShift;
  BYTE alphaBits, alphaShift;
  BYTE accumBits;
  BYTE accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
  BYTE depthBits;
  BYTE stencilBits;
  BYTE auxBuffers;
  BYTE layerType;
  BYTE reserved;
  DWORD layerMask;
  DWORD visibleMask;
  DWORD damageMask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40);

constexpr DWORD kPfdDoubleBuffer = 0x1;
constexpr DWORD kPfdStereo = 0x2;
constexpr DWORD kPfdDrawToWindow = 0x4;
constexpr DWORD kPfdDrawToBitmap = 0x8;
constexpr DWORD kPfdSupportGdi = 0x10;
constexpr DWORD kPfdSupportOpenGl = 0x20;
constexpr BYTE kPfdTypeRgba = 0;
constexpr BYTE kPfdTypeColorIndex = 1;
