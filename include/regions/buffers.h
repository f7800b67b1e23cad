#pragma once
#include "context_types.h"
#include "buffer_description.h"

// BufferBits: the buffers named by the access code and the drawable's masks.
enum BufferBits : uint32_t {
  BufferFront = 0x01,
  BufferBack = 0x04,
  BufferAccum = 0x10,
  BufferDepth = 0x20,
  BufferStencil = 0x40,
};

struct BufferHeader {
  RenderingContext* context;
  BufferDescription* description;
};

struct ColorBuffer {
  BufferHeader header;
  uint32_t channelMaxInt[3];   // colour index: indexMask in the first word
  uint32_t channelShift[4];    // bit position of red, green, blue, alpha in a pixel
  GLfloat alphaMax;            // 255.0 without alpha bits
  int32_t pixelFormat;         // pixel-format number of the spanlet pickers, 0 for none
  void (*validateProc)(RenderingContext* ctx, ColorBuffer* buffer);
};

struct DepthBuffer {
  BufferHeader header;
};

struct StencilBuffer {
  BufferHeader header;
  void (*validateProc)(RenderingContext* ctx, StencilBuffer* buffer);
};

struct AccumBuffer {
  BufferHeader header;
  void (*accumulateProc)(AccumBuffer* buffer, GLfloat value);
  void (*loadProc)(AccumBuffer* buffer, GLfloat value);
  void (*returnProc)(AccumBuffer* buffer, GLfloat value);
  void (*multProc)(AccumBuffer* buffer, GLfloat value);
  void (*addProc)(AccumBuffer* buffer, GLfloat value);
};

using PixelAccessProc = void (*)(RenderingContext* ctx, uint32_t buffers);

struct BufferAccessRegion {
  uint8_t drawToBoth;
  int32_t bufferAccessDepth;
  // The outermost rasterizer bracket obtained access; a begin procedure that
  // cannot make the buffers addressable clears it, and whoever draws inside
  // the bracket then skips the drawing and still closes the bracket.
  uint8_t bufferAccessGranted;
  ColorBuffer* lockedColorBuffer;
  uint32_t bufferAccessNeeds;   // BufferBits
  uint32_t drawBufferMask;
  uint32_t readBufferMask;
  PixelAccessProc beginPixelAccess;
  PixelAccessProc endPixelAccess;
  ContextProc beginBufferAccess;
  ContextProc endBufferAccess;
  // The board's part of the bracket: true from boardBeginAccess or
  // boardEndAccess means the board holds access and nothing more is done.
  ContextBoolProc boardBeginAccess;
  ContextBoolProc boardEndAccess;
  ContextProc beginHardwareAccess;
  ContextProc endHardwareAccess;
  uint8_t hardwareAccessOpen;   // board accesses refused since the end check last cleared it
  ColorBuffer frontBuffer;
  ColorBuffer backBuffer;
  ColorBuffer* frontColorBuffer;
  ColorBuffer* backColorBuffer;   // null on a single-buffered visual
  DepthBuffer depthBuffer;
  StencilBuffer stencilBuffer;
  AccumBuffer accumBuffer;
};
