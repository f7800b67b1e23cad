// The vertex of the geometry pipeline.
#pragma once
#include <cstdint>

struct VertexRecord {
  float objCoords[4];
  uint32_t vertexFlags;     // done bits, edge flag 0x1000, coordinate count, clip codes
  float winCoords[3];
  float invW;
  float clipCoords[4];
  float texCoords[2][4];    // s, t, r, q of unit 0, then unit 1
  float frontColor[4];
  float backColor[4];
  float eyeCoords[4];
  float normal[3];
  float normalDot;
  float fogValue;
  float* colorPtr;          // frontColor or backColor of this record
};
