// The working record of one spanlet triangle fill and the procedure type of
// every spanlet stage. A fill keeps the per-scanline and per-chunk state here
// and hands the record, with a 32-bit coverage mask, to firstSpanlet once per
// chunk of up to 32 pixels: bit 31 stands for position 0 of the chunk, bit
// 31 - i for position i, which is buffer column spanX + i when pixelStep is +1
// and -spanX - i when it is -1, on row spanY.
//
// A stage walks the mask from bit 31 and stops when no set bit is left. At
// every position it visits, covered or not, it moves its local copies on:
// buffer addresses by pixelStep elements, interpolants by their slope, the
// colorBuf entry and the dither word by one; its texelBuf read position moves
// at covered positions only. Stages never write cursors or interpolants back;
// the only words they write are colorBuf, texelBuf, stencilPassMask,
// ditherPtr (advanced as a dithering stage goes), fetchScratch, and, while
// the affine blocks are unused, the slope words of texS and texT.
//
// The edge walkers of a fill are its own business and are not part of the
// record.
#pragma once
#include <cstdint>

struct RenderingContext;
struct SpanletRecord;

using SpanletProc = void (*)(uint32_t mask, SpanletRecord* record);

// A quantity linear over the triangle in 32-bit words: 16.16 fixed point for
// colours, fog and affine texture coordinates, whole depth-buffer units for z.
// All stepping is modulo 2^32.
struct Interpolant16 {
  uint32_t value;        // at position 0 of the current chunk
  uint32_t rowValue;     // at the first pixel of the current scanline
  uint32_t slope;        // per position, in the walking direction
  uint32_t chunkSlope;   // 32 x slope
  uint32_t rowStep[2];   // scanline to scanline, without and with the edge's carry
};

// A walking address in one buffer.
struct PixelCursor {
  uint8_t* ptr;            // element of position 0 of the current chunk
  uint8_t* rowPtr;         // element of the first pixel of the current scanline
  int32_t step;            // signed bytes per position
  int32_t chunkStep;       // 32 x step
  int32_t rowAdvance[2];   // scanline to scanline, without and with the edge's carry
};

// A quantity linear over the triangle in floats (the perspective planes).
struct PlaneInterpolant {
  float value;
  float rowValue;
  float slope;
  float chunkSlope;       // 32 x slope
  float halfChunkSlope;   // 16 x slope
  float rowStep[2];
  float ySlope;           // per scanline at constant column
};

struct SpanletRecord {
  int32_t spanX;       // column of position 0; negated when pixelStep is -1
  int32_t spanY;       // row of the scanline
  int32_t pixelStep;   // +1 left to right, -1 right to left

  PixelCursor destPtr;      // colour buffer of drawColorBuffer
  PixelCursor depthPtr;     // depth buffer, 2 or 4 bytes per element
  PixelCursor stencilPtr;   // stencil buffer, 1 byte per element

  uint32_t stencilPassMask;   // pixels of the chunk that passed the stencil test

  Interpolant16 fogIter;        // fog factor x 255, or eye z under GL_NICEST
  Interpolant16 spanZ;          // 16.16 depth for 16-bit buffers, the whole word for 32-bit ones
  Interpolant16 colorIter[4];   // red (or the index), green, blue in channel units; alpha 0..255
  uint32_t flatPixel;           // flat, undithered colour packed in the draw buffer's layout

  Interpolant16 texS, texT;   // affine texture coordinates, 16.16 in texture space
  uint32_t fetchScratch[16];
  PlaneInterpolant texSQ, texTQ, texQ;   // s, t and q times 1/w
  PlaneInterpolant texLod;               // lambda x q when the filters differ (no ySlope)

  // Level 0 of the texture of unit 0: its texels, the width and height with
  // the border, and the log2 of each without it.
  const uint8_t* texBase;
  int32_t texWidth, texWidthLog2;
  int32_t texHeight, texHeightLog2;

  // One entry per position. RGBA: red, green, blue with a b-bit channel moved
  // to the top of its byte, alpha 0..255. Colour index: a 16.16 index.
  alignas(4) uint8_t colorBuf[32][4];
  // Texels of the covered positions, packed in walking order.
  uint8_t texelBuf[128];

  const uint32_t* ditherTable;   // DitherMatrix4x4, or DitherMatrix4x4Swapped right to left
  const uint32_t* ditherPtr;     // threshold of position 0 of the chunk

  PixelCursor dest2Ptr;   // front colour buffer while both colour buffers are drawn

  RenderingContext* spanContext;
};
