#pragma once
#include "context_types.h"
#include "vertex_record.h"

constexpr int kVertexBufferRecords = 16;

struct VertexBufferRegion {
  VertexRecord* vertexWritePointer;            // the record the next glVertex fills
  VertexRecord vertexBuffer[kVertexBufferRecords];
  VertexRecord* vertexHistory[3];              // [0] newest kept vertex, [1] the one before, [2] the oldest
  GLenum currentPrimitive;                     // mode of the last glBegin, all bits set after glEnd
};
