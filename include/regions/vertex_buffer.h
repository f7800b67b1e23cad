#pragma once
#include "context_types.h"
#include "vertex_record.h"

struct VertexBufferRegion {
  VertexRecord* vertexWritePointer;
  VertexRecord vertexBuffer[16];
};
