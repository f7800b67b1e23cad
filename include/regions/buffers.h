// The buffer objects of the context (front and back colour, depth, stencil,
// accumulation), each tied to one BufferDescription of the bound drawable,
// and the bracket that makes those buffers addressable.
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

// Every buffer object begins with a BufferHeader, so its procedures take the
// object through its header.
struct BufferHeader;
using BufferResizeProc = int (*)(BufferHeader* buffer, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t bit);
using BufferAttachProc = void (*)(BufferHeader* buffer, BufferDescription* description, RenderingContext* ctx);
using BufferDetachProc = void (*)(BufferHeader* buffer, RenderingContext* ctx);
using BufferObjectFreeProc = void (*)(BufferHeader* buffer, RenderingContext* ctx);

struct BufferHeader {
  RenderingContext* context;        // set by the attach procedure, cleared by the detach procedure
  BufferDescription* description;   // the drawable's description of this buffer
  BufferResizeProc resizeProc;      // 0 for buffers that need nothing
  BufferAttachProc attachProc;
  BufferDetachProc detachProc;
  BufferObjectFreeProc freeProc;    // 0 when the object allocated nothing itself
};

// One fragment: biased window x and y, depth in depth-buffer units, colour in
// colour-buffer units (a colour index in the first float).
struct Fragment {
  int32_t x, y;
  uint32_t z;
  GLfloat color[4];
};

// A stage of the span pipeline; the stores return false.
using SpanProc = int (*)(RenderingContext* ctx);

struct ColorBuffer;
using ColorValidateProc = void (*)(RenderingContext* ctx, ColorBuffer* buffer);
using PixelStoreProc = void (*)(ColorBuffer* buffer, const Fragment* fragment);
using PixelFetchProc = void (*)(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat out[4]);
using PixelRunFetchProc = int (*)(ColorBuffer* buffer, int32_t x, int32_t y, GLfloat (*out)[4], int32_t count);
using AccumRunStoreProc = void (*)(ColorBuffer* buffer, int32_t x, int32_t y, const int16_t* elements, GLfloat value,
                                   int32_t count);
using ColorClearProc = void (*)(ColorBuffer* buffer);
using ColorRectClearProc = void (*)(ColorBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

struct ColorBuffer {
  BufferHeader header;
  uint32_t channelMaxInt[3];   // red, green, blue maxima; colour index: indexMask in the first word
  uint8_t spanColorOps;        // 0: blend, dither, logic op and masks happen in the stores
  uint8_t* alphaTestTable;     // 256 pass bytes of the alpha test
  GLfloat channelMax[3];       // red, green, blue maxima as floats
  uint32_t quantizeMax[3];
  uint32_t channelShift[4];    // red, green, blue, alpha bit positions
  GLfloat alphaMax;            // 255.0 without alpha bits
  uint32_t alphaMaxInt;
  GLfloat channelReciprocal[4];   // 1 / maximum of red, green, blue, alpha
  uint32_t pixelWriteMask;
  uint32_t pixelKeepMask;
  ColorValidateProc validateProc;
  PixelStoreProc storePixel;
  PixelFetchProc fetchPixel;
  PixelFetchProc fetchPixelForRun;
  PixelRunFetchProc fetchRun;
  AccumRunStoreProc storeAccumRun;
  SpanProc storeSpan;
  SpanProc storeSpanMasked;
  SpanProc fetchSpan;
  SpanProc fetchSpanMasked;
  int32_t pixelFormat;         // 0 none, 1 index 8, 2 RGB 332, 4 RGB 555, 5 RGB 565, 6 ARGB 1555, 7 RGB 888, 10 XRGB, 13 ARGB
  ColorClearProc clearProc;
  ColorRectClearProc clearRectProc;   // 0 when clearProc is the device clear
};

// Shared by every context bound to a drawable: attached to the depth
// description as its owner storage.
struct DepthClearState {
  uint32_t epoch;          // added to every depth value written or compared (top byte only)
  uint32_t valueShift;     // fragment z >> valueShift is the stored depth: 16, 7 or 0
  uint32_t depthMask;      // depth bits of a stored word
  uint32_t epochStep;      // 0 no epochs, 0xFF000000 counting down, 0x01000000 counting up
  uint8_t needsFullClear;
  uint8_t fastClearAllowed;
  uint8_t flipped;         // testFunc and the depth range inverted against the user's state
};

struct DepthBuffer;
using DepthTopBitsProc = void (*)(RenderingContext* ctx, DepthBuffer* buffer, uint32_t topBits);
using DepthPickProc = void (*)(RenderingContext* ctx, DepthBuffer* buffer, int32_t index);
using DepthFragmentProc = int (*)(DepthBuffer* buffer, int32_t x, int32_t y, uint32_t z);
using DepthClearProc = void (*)(DepthBuffer* buffer);
using DepthFetchProc = uint32_t (*)(DepthBuffer* buffer, int32_t x, int32_t y);

struct DepthBuffer {
  BufferHeader header;
  uint32_t valueMask;          // all ones
  uint32_t maxValue;           // largest fragment z
  GLenum testFunc;             // depthFunc, or its twin while flipped
  GLfloat minResolvable;       // 4096.0
  DepthTopBitsProc replaceTopBitsProc;
  DepthPickProc pickTestProc;
  DepthFragmentProc testProc;
  DepthClearProc clearProc;
  DepthFragmentProc storeProc;
  DepthFetchProc fetchProc;
  DepthClearState* clearState;   // the drawable's record, or privateClearState when it could not be had
  DepthClearState privateClearState;
};

struct StencilBuffer;
using StencilValidateProc = void (*)(RenderingContext* ctx, StencilBuffer* buffer);
using StencilStoreProc = void (*)(StencilBuffer* buffer, int32_t x, int32_t y, uint32_t value);
using StencilFetchProc = uint32_t (*)(StencilBuffer* buffer, int32_t x, int32_t y);
using StencilTestProc = uint8_t (*)(StencilBuffer* buffer, int32_t x, int32_t y);
using StencilOpProc = void (*)(StencilBuffer* buffer, int32_t x, int32_t y);
using StencilClearProc = void (*)(StencilBuffer* buffer);

struct StencilBuffer {
  BufferHeader header;
  uint8_t* passTable;          // entry s: 1 when a pixel holding s passes
  uint8_t* failTable;          // new value after a failed stencil test
  uint8_t* depthFailTable;     // after a passed stencil test and a failed depth test
  uint8_t* depthPassTable;     // after both passed
  StencilValidateProc validateProc;
  StencilStoreProc storeProc;
  StencilFetchProc fetchProc;
  StencilTestProc testProc;
  StencilOpProc failOpProc;
  StencilOpProc depthFailOpProc;
  StencilOpProc depthPassOpProc;
  StencilClearProc clearProc;
};

struct AccumBuffer;
using AccumOpProc = void (*)(AccumBuffer* buffer, GLfloat value);

struct AccumBuffer {
  BufferHeader header;
  GLfloat accumScale[4];        // 32767 / front maximum of R, G, B, A
  GLfloat accumScaleInverse[4];
  void (*noOpProc)(AccumBuffer* buffer);
  void (*clearProc)(AccumBuffer* buffer);
  AccumOpProc accumulateProc;
  AccumOpProc loadProc;
  AccumOpProc returnProc;
  AccumOpProc multProc;
  AccumOpProc addProc;
};

using PixelAccessBeginProc = int (*)(RenderingContext* ctx, uint32_t buffers);   // 0: no access
using PixelAccessEndProc = void (*)(RenderingContext* ctx, uint32_t buffers);
using BufferAccessBeginProc = int (*)(RenderingContext* ctx);                    // 0: no access
using BufferAccessEndProc = void (*)(RenderingContext* ctx);
using BoardAccessProc = int (*)(RenderingContext* ctx);   // non-zero: the board holds access

// What one open access bracket did, so that its end undoes exactly that.
struct BufferAccessRecord {
  uint32_t lockedBuffers;   // BufferBits whose descriptions were locked
  uint8_t drawableLocked;
  uint8_t hardwareBegun;
};
constexpr int32_t kBufferAccessNestingLimit = 8;

struct BufferAccessRegion {
  uint8_t drawToBoth;
  int32_t bufferAccessDepth;
  uint8_t bufferAccessGranted;    // the outermost rasterizer bracket obtained access
  ColorBuffer* lockedColorBuffer;
  uint32_t bufferAccessNeeds;     // BufferBits
  uint32_t drawBufferMask;
  uint32_t readBufferMask;
  uint32_t boardReachableBuffers;
  uint8_t hardwareAccessOpen;
  PixelAccessBeginProc beginPixelAccess;
  PixelAccessEndProc endPixelAccess;
  BufferAccessBeginProc beginBufferAccess;
  BufferAccessEndProc endBufferAccess;
  BoardAccessProc boardBeginAccess;
  BoardAccessProc boardEndAccess;
  ContextProc beginHardwareAccess;
  ContextProc endHardwareAccess;
  int32_t bufferAccessNesting;
  BufferAccessRecord bufferAccessRecords[kBufferAccessNestingLimit];
  ColorBuffer frontBuffer;
  ColorBuffer backBuffer;
  ColorBuffer* frontColorBuffer;
  ColorBuffer* backColorBuffer;   // null on a single-buffered visual
  DepthBuffer depthBuffer;
  StencilBuffer stencilBuffer;
  AccumBuffer accumBuffer;
};
