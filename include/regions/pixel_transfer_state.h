#pragma once
#include "context_types.h"

struct PixelMap {
  GLint mapSize;
  void* mapTable;   // integers for I_TO_I and S_TO_S, floats for the others
};

struct PixelStoreState {
  uint8_t swapBytes;
  uint8_t lsbFirst;
  GLint rowLength;
  GLint skipRows;
  GLint skipPixels;
  GLint alignment;
};

struct PixelTransferStateRegion {
  GLfloat pixelColorScale[4];   // red, green, blue, alpha
  GLfloat pixelDepthScale;
  GLfloat pixelColorBias[4];
  GLfloat pixelDepthBias;
  GLfloat pixelZoomX;
  GLfloat pixelZoomY;
  GLint pixelIndexShift;
  GLint pixelIndexOffset;
  uint8_t pixelMapColor;
  uint8_t pixelMapStencil;
  PixelMap pixelMaps[10];       // by map name - GL_PIXEL_MAP_I_TO_I
  PixelStoreState packState;
  PixelStoreState unpackState;
  GLenum readBuffer;
  GLenum readBufferRequested;
};
