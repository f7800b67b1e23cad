#pragma once
#include "context_types.h"

// What the pixel picker derives from the pixel state, and the byte tables the
// unsigned-byte pixel paths read.
struct DerivedPixelStateRegion {
  uint8_t pixelPathFlags[4];        // colour, index, depth, stencil transfer on
  uint8_t pixelDirectDraw;          // the direct-draw conditions hold (nothing reads it)
  GLfloat pixelDefaultColor[4];     // red, green, blue, alpha in colour-buffer units
  GLfloat* pixelMapTables[5];       // red, green, blue, alpha, index mask: 256 floats each
  GLfloat* ubyteIndexTable;
  GLfloat* ubyteColorTables[4];
  uint8_t ubyteRgbaTransferValid;
  GLfloat* ubyteRgbaTransferTables[4];
  uint8_t ubyteIndexTransferValid;
  GLfloat* ubyteIndexTransferTable;
  uint8_t ubyteIndexToRgbaValid;
  GLfloat* ubyteIndexToRgbaTables[4];
  // Span buffers for rows wider than the runners' own, grown to the widest
  // row seen and kept until the context goes.
  void* pixelScratch;
  size_t pixelScratchBytes;
};
