// The vertex-array path: pointer state, draw commands, batch procedures,
// per-mode draw procedures and their pickers.
#pragma once
#include "rendering_context.h"

enum ArrayFlagBits : uint32_t {
  kArrayRangeHeld = 0x1,
  kArrayFetchPerBatch = 0x2,
  kArrayLocked = 0x4,
  kArrayCullVertex = 0x8,
  kArrayCullPoint = 0x10,
  kArrayColorMaterial = 0x20,
  kArrayNoVertices = 0x40,
};

constexpr int32_t kArrayBufferInitialRecords = 38;

// Record n of the array draws: buffer position n while the arrays are
// fetched batch by batch, element n while a processed locked range is held.
inline VertexRecord* __glArrayRecord(RenderingContext* ctx, int32_t n) {
  const int32_t bias = (ctx->arrayFlags & (kArrayRangeHeld | kArrayFetchPerBatch)) == kArrayRangeHeld ? ctx->lockFirst : 0;
  return ctx->arrayBuffer + (n - bias);
}

// Pickers and the element buffer.
void __glSetUpVertexArrayState(RenderingContext* ctx);
void __glFreeArrayVertexBuffer(RenderingContext* ctx);
void __glChooseArrayBatchProcs(RenderingContext* ctx);
void __glChooseArrayProcs(RenderingContext* ctx);
bool __glGrowArrayVertexBuffer(RenderingContext* ctx, int32_t first, int32_t count);

// Batch procedures.
extern const ArrayBatchProc ArrayBatchTable[6][8];
void __glArrayBatchGeneric(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glArrayBatchGeneric2(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glRunArrayRange(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count,
                       const uint32_t* indices);
void __glArrayBatchRange(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glArrayBatchRange2(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glProcessArrayVertex(RenderingContext* ctx, VertexRecord* v, int32_t element);
void __glXformVertexRun(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glXformArrayVertex(RenderingContext* ctx, VertexRecord* v, int32_t element);
// The per-size transform, clip and completion procedures of the vertex array.
void __glSetArrayTransforms(RenderingContext* ctx, int32_t size);

// Board batch procedures of the fixed layout and the fast batch transforms.
void __glBoardArrayBatchA(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glBoardArrayBatchB(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glBoardTransformBatchProcA(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glBoardTransformBatchProcB(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glBoardTransformBatchProcC(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glBoardTransformBatchGeneric(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count);
void __glChooseBatchTransform(RenderingContext* ctx, ArrayBatchProc* out);
void __glChooseGenericBatchTransform(RenderingContext* ctx, ArrayBatchProc* out);

// Per-mode draw procedures (the fan and polygon ones are the board's).
void __glArrayPoints(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayLines(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayLineLoop(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayLineStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayTriangles(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayTriangleStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayQuads(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayQuadStrip(RenderingContext* ctx, int32_t first, int32_t count, const uint32_t* indices);
void __glArrayLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b);
void __glArrayTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c);
void __glArrayQuad(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c, VertexRecord* d);
int32_t __glArrayElementIndex(RenderingContext* ctx, const VertexRecord* v);
extern const ArrayDrawProc ArrayDrawProcTable[10];

// Entries without a declaration in the GL headers.
extern "C" void __glLockArraysEXT(GLint first, GLsizei count);
extern "C" void __glUnlockArraysEXT();
extern "C" void __glArrayElementEXT(GLint i);
extern "C" void __glCompileDrawArrays(GLenum mode, GLint first, GLsizei count);
extern "C" void __glCompileDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);
