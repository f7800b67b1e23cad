// The record of one pixel operation and the description of its two image
// sides: shared by the pixel commands, texture images, colour tables and the
// polygon stipple.
#pragma once
#include <cstddef>
#include "rendering_context.h"

// Internal formats and types beside the GL enums (texture levels, board texel
// layouts); they never come from an application.
constexpr GLenum InternalRedAlpha = 1;
constexpr GLenum InternalRgb565 = 0;
constexpr GLenum InternalRgb555 = 1;
constexpr GLenum InternalArgb1555 = 2;
constexpr GLenum InternalArgb4444 = 3;

struct ClientImageLayout {
  GLenum format;
  GLenum type;
  void* data;            // null for the frame buffer
  uint8_t* start;        // first byte of the current row
  ptrdiff_t rowBytes;    // alignment applied
  int32_t pixelBytes;
  int32_t components;
  int32_t elementSize;
  uint32_t swapBytes;
  uint32_t lsbFirst;
  int32_t skipPixels;
  int32_t skipRows;
  int32_t rowLength;
  int32_t alignment;
  uint8_t directAccess;  // elements can be read where they lie
  int32_t bitOffset;     // GL_BITMAP: first pixel's bit in the byte at start
};

struct PixelOpRecord {
  ClientImageLayout source;
  ClientImageLayout dest;
  GLfloat pixelZoom[2];
  int32_t width;
  int32_t height;
  int32_t imageDepth;
  GLfloat readX, readY;
  GLfloat rasterXY[2];
  int32_t destStartX;
  int32_t destStartY;
  int32_t destEndX;
  int32_t destWidth;
  int32_t destRowsLeft;
  uint8_t copyOverlaps;  // 1: rows follow the plan; 2: mirrored rows, copied through a temporary image
  int32_t forwardRows, backwardRows;
  int32_t yDirection;
  int32_t xDirection;
  uint32_t fragmentZ;    // depth-buffer units; unsigned, so a 32-bit buffer's far plane fits
  GLfloat forwardRasterY, backwardRasterY;
  int32_t forwardDelay, backwardDelay;
  int32_t forwardSourceRow, backwardSourceRow;
  int32_t* zoomRuns;     // one run per source pixel or destination column
  int32_t spanProcCount;
  FrameBufferSpanProc fetchProc;
  PixelSpanProc spanProcs[13];
  FrameBufferSpanProc storeProc;
  uint8_t clearAlpha, clampComponents, scaleToColorMax, rawComponents;
  int32_t imageDimensions;
  // Pixels each span proc after the first handles: width, or destWidth after
  // a first stage that keeps one source pixel per destination column.
  int32_t spanWidth;
};

constexpr int32_t kPixelSpanPixels = 2048;           // four floats each in a runner's own buffers
constexpr size_t kPixelSpanBytes = 32768;

// Layout (client image addressing).
int32_t __glComponentCount(GLenum format, GLenum type);
int32_t __glElementSize(GLenum type);
int32_t __glComputeUnpackLayout(PixelOpRecord* op);
int32_t __glComputePackLayout(PixelOpRecord* op);
bool __glIsPackedPixelType(GLenum type);
// Whether an image type goes with its format: GL_BITMAP only with the index
// formats, each packed type only with the formats of its component count.
enum class PixelTypeFit { Fits, BitmapOfColours, PackedMismatch, UnknownType };
PixelTypeFit __glPixelTypeFit(GLenum format, GLenum type);

// Set-up of a record.
void __glInitDrawPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLsizei width, GLsizei height, GLenum format,
                          GLenum type, const GLvoid* pixels);
void __glInitReadPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width, GLsizei height,
                          GLenum format, GLenum type, GLvoid* pixels);
void __glInitCopyPixelsOp(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width, GLsizei height,
                          GLenum format);
void __glSetPixelOpFrameBufferSource(RenderingContext* ctx, PixelOpRecord* op, GLint x, GLint y, GLsizei width,
                                     GLsizei height);
void __glLoadUnpackStore(RenderingContext* ctx, PixelOpRecord* op, int plainImage);
void __glLoadPackStore(RenderingContext* ctx, PixelOpRecord* op);

// Clipping and zoom.
bool __glClipZoomedRect(RenderingContext* ctx, PixelOpRecord* op);
bool __glClipReadRect(RenderingContext* ctx, PixelOpRecord* op);
bool __glClipCopyPixelsRects(RenderingContext* ctx, PixelOpRecord* op);
void __glBuildZoomRuns(RenderingContext* ctx, PixelOpRecord* op);

// Argument checks of the pixel commands.
bool __glCheckDrawPixelsArgs(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type);
bool __glCheckReadPixelsArgs(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type);
