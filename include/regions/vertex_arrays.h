#pragma once
#include "context_types.h"
#include "vertex_record.h"

using ArrayEntryProc = void (*)();

// One client vertex array.
struct ArrayDescriptor {
  const GLvoid* pointer;
  GLint size;
  GLenum type;
  GLint effectiveStride;
  GLint stride;            // as given
  GLint count;
  ArrayEntryProc commandProc;
  ArrayEntryProc fetchProc;
};

// The texture-coordinate arrays of both units, field by field, unit 0 first.
struct TexCoordArrayPair {
  const GLvoid* pointer[2];
  GLint size[2];
  GLenum type[2];
  GLint effectiveStride[2];
  GLint stride[2];
  GLint count[2];
  ArrayEntryProc commandProc[2];
  ArrayEntryProc fetchProc[2];
};

// arrayEnables bits.
enum ArrayEnableBits : uint32_t {
  ArrayNormal = 0x1,
  ArrayColor = 0x2,
  ArrayIndex = 0x8,
  ArrayEdgeFlag = 0x10,
  ArrayVertex = 0x20,
  ArrayTexCoord0 = 0x10000,
  ArrayTexCoord1 = 0x20000,
};

// arrayFieldMask: the vertex-record fields the enabled arrays supply.
enum ArrayFieldBits : uint32_t {
  FieldVertex = 0xFF,
  FieldNormal = 0xF00,
  FieldColor = 0xFF000,
  FieldTexCoord = 0x7F00000,
  FieldEdgeFlag = 0x8000000,
  FieldIndex = 0xF0000000,
};

// The array call in progress.
struct ArrayIndexState {
  int32_t mode;
  int32_t firstElement;
  const uint32_t* indexList;
  int32_t batchFirstElement;   // first element of the batch in progress
};

// The arrays and their words, as the client attribute stack saves them.
struct VertexArrayBlock {
  ArrayDescriptor vertexArray;
  ArrayDescriptor normalArray;
  ArrayDescriptor colorArray;
  ArrayDescriptor indexArray;
  TexCoordArrayPair texCoordArrays;
  ArrayDescriptor edgeFlagArray;
  uint32_t arrayFormatKey;
  uint32_t arrayFieldMask;
  uint32_t arrayEnables;
  uint32_t arrayFlags;            // 0x2: the arrays are fetched and transformed batch by batch
};

struct VertexArrayRegion : VertexArrayBlock {
  GLint lockFirst;
  GLint lockCount;
  VertexRecord* arrayBuffer;      // array vertex buffer, records addressed by slot
  int32_t arrayBatchSize;         // 36
  ArrayIndexState arrayIndexState;
  // Fetches, transforms and clip-codes elements (through the index list when
  // given) into consecutive slots from the first slot.
  void (*runArrayBatches)(RenderingContext* ctx, int32_t firstSlot, int32_t firstElement, int32_t count,
                          const uint32_t* indices);
  ArrayDrawProc arrayDrawProcs[10];       // by primitive mode
  // [0] the wrapper to re-install in the GL_LINE_STRIP entry of arrayDrawProcs,
  // [1] the real GL_LINE_STRIP procedure, [2] and [3] the same for GL_TRIANGLE_STRIP.
  ArrayDrawProc savedArrayDrawProcs[4];
};
