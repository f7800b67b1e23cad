// The vertex of the geometry pipeline, shared by the vertex path, the
// rasterizers, the board emitters and the raster position.
#pragma once
#include <GL/gl.h>
#include <cstdint>

struct VertexRecord {
  GLfloat objCoords[4];
  uint32_t vertexFlags;      // done bits, edge flag, coordinate count, clip codes
  GLfloat winCoords[3];
  GLfloat invW;
  GLfloat clipCoords[4];
  GLfloat texCoords[2][4];   // s, t, r, q of unit 0, then unit 1
  GLfloat frontColor[4];     // buffer units; the index in the first float in colour-index mode
  GLfloat backColor[4];
  GLfloat eyeCoords[4];
  GLfloat normal[3];
  GLfloat normalDot;
  GLfloat fogValue;
  GLfloat* colorPtr;
};

// Done bits of vertexFlags, also the need bits of vertex completion.
enum VertexDoneBits : uint32_t {
  VertexFrontLit = 0x01,
  VertexBackLit = 0x02,
  VertexTexCoordsDone = 0x04,
  VertexEyeNormal = 0x08,
  VertexEyeCoords = 0x10,
  VertexWindowCoords = 0x20,
  VertexFogValue = 0x40,
  VertexEdgeFlag = 0x1000,
};
