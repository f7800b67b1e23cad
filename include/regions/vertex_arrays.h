#pragma once
#include "context_types.h"
#include "transform_matrix.h"
#include "vertex_record.h"

using ArrayEntryProc = void (*)();
// Writes one array element into a record; `unit` names the texture unit of
// texture-coordinate fetches.
using ArrayFetchProc = void (*)(RenderingContext* ctx, const GLvoid* element, VertexRecord* v, int32_t unit);
// Fills records destination .. destination + count - 1 from elements first ..
using ArrayBatchProc = void (*)(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
// Gives one buffer record its clip codes and window coordinates.
using ArrayVertexProc = void (*)(RenderingContext* ctx, VertexRecord* v, int32_t element);

// One client vertex array.
struct ArrayDescriptor {
  const GLvoid* pointer;
  GLint size;
  GLenum type;
  GLint effectiveStride;
  GLint stride;            // as given
  GLint count;
  ArrayEntryProc commandProc;
  ArrayFetchProc fetchProc;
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
  ArrayFetchProc fetchProc[2];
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
  // 0x1 the locked range is held in the buffer, 0x2 the arrays are fetched
  // batch by batch (a held range still has to be processed), 0x4 locked,
  // 0x8 cull vertex, 0x10 the cull position is a point, 0x20 lighting with
  // colour material, 0x40 no vertex array in use.
  uint32_t arrayFlags;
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

  const GLvoid* interleavedPointer;
  GLenum interleavedFormat;
  uint32_t arrayAccessMask;       // bit per mode whose drawing is bracketed by buffer access
  // vertex, normal, colour, index, texture unit 0, texture unit 1, edge flag
  ArrayFetchProc arrayFetchProcs[7];
  int32_t arrayLayoutColumn;      // -1: generic
  uint32_t arrayLayoutMask;
  uint32_t arrayLayoutUnits;
  PointTransformProc arrayTransformProc;
  ClipCodeProc arrayClipVertexProc;
  VertexCompletionProc arrayCompletionProc;
  uint32_t arrayBatchMode;        // completion level of every fetched vertex (flags bits 14-15)
  uint32_t arrayBatchCursor[2];   // OR and AND of the flag words the last batch transformed
  uint32_t cullVertexCodes[2];    // flags of a vertex facing the cull position, of one facing away
  void* arrayBufferRaw;
  size_t arrayBufferSize;
  size_t arrayBlockSize;
  ArrayBatchProc arrayBatchProc;
  ArrayBatchProc arrayRangeBatchProc;
  ArrayVertexProc arrayVertexProc;
  // The current attributes the held locked range was processed with.
  float lockedAttributes[20];
};
