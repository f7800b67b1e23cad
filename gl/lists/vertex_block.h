// The optimizer's ops: merged material changes (opcode 1014), packed vertex
// blocks (1016) and the cache-colour op (1018) at the head of a list.
#pragma once
#include "compile_arena.h"

enum VertexBlockLayout : uint16_t {
  kBlockNormals = 0x1,
  kBlockColors = 0x2,
  kBlockTexCoords = 0x4,
  // A fan cut from GL_TRIANGLES: drawn as those triangles while the edge
  // flag is off, which a fan would not honour.
  kBlockFanOfTriangles = 0x8,
};

// Opcode 1016's payload; the ops holding it are 8-aligned when packed.
struct VertexBlockHeader {
  int16_t blockMode;
  uint16_t blockLayout;
  GLfloat blockBoxMin[4];   // w = 1
  GLfloat blockBoxMax[4];
  int32_t blockVertexCount;
  int32_t blockColorCount;
  int32_t blockNormalCount;
  int32_t blockTexCoordCount;
  GLfloat* blockPositions;   // 3 per vertex
  GLfloat* blockColors;      // r, g, b
  GLfloat* blockNormals;     // 3 per vertex
  GLfloat* blockTexCoords;   // s, t
};
static_assert(sizeof(VertexBlockHeader) % 8 == 0);

// Opcodes of the optimizer and of the list's own content bits.
constexpr int16_t kOpMergedMaterial = 1014;
constexpr int16_t kOpVertexBlock = 1016;
constexpr int16_t kOpCacheColor = 1018;
constexpr int16_t kOpColor3f = 7;
constexpr int16_t kOpEnd = 22;
constexpr int16_t kOpNormal3f = 29;
constexpr int16_t kOpTexCoord2f = 53;
constexpr int16_t kOpVertex3f = 69;
constexpr int16_t kOpMaterialfv = 96;
constexpr int16_t kOpMaterialiv = 98;
constexpr int16_t kOpEnable = 138;
constexpr uint32_t kListHasVertices = 0x1;
constexpr uint32_t kListHasColors = 0x4;
constexpr uint32_t kListHasBegin = 0x80;
constexpr uint32_t kListHasMaterials = 0x100;
constexpr uint32_t kListHasBlocks = 0x200;
constexpr uint32_t kListHasTriangleBlocks = 0x400;

inline VertexBlockHeader* __glBlockHeader(ListOp* op) { return reinterpret_cast<VertexBlockHeader*>(op->payload); }

// The optimizer's passes, in the order __glOptimizeList runs them.
void __glMergeMaterialOps(RenderingContext* ctx);
void __glPackVertexBlock(RenderingContext* ctx);
void __glRewriteTriangleBlocks(RenderingContext* ctx);

void __glFreeMaterialOp(RenderingContext* ctx, void* payload);
void __glFreeVertexBlockOp(RenderingContext* ctx, void* header);
// The arrays of a block of `count` vertices in `layout`, all or none; the
// header's counts set. False (GL_OUT_OF_MEMORY recorded) when one cannot be had.
bool __glAllocBlockArrays(RenderingContext* ctx, VertexBlockHeader* h, uint16_t layout, int32_t count);
// The op holding `h`; null after GL_OUT_OF_MEMORY, with h's arrays freed.
ListOp* __glNewVertexBlockOp(RenderingContext* ctx, VertexBlockHeader* h);
// A vertex-block op of the vertices `indexes` name in `from`, with its own
// arrays and box; null after GL_OUT_OF_MEMORY.
ListOp* __glBuildVertexBlockOpIndexed(RenderingContext* ctx, GLenum mode, const VertexBlockHeader* from,
                                      const int32_t* indexes, int32_t count);
void __glGrowBlockBox(VertexBlockHeader* h, const GLfloat* position, bool first);

const void* __glPlayMaterialChange(const void* payload);
const void* __glPlayVertexBlock(const void* payload);
const void* __glSkipBlockHeader(const void* payload);
const void* __glPlayCacheColorPrefill(const void* payload);
bool __glPlayVertexBlockFast(RenderingContext* ctx, const VertexBlockHeader* h);

// The block writers by layout key 1 to 7, and the one for every other key,
// which sends each vertex through the table in use.
void __glWriteBlockVertices20(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices21(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices22(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices23(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices24(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices25(RenderingContext* ctx, const void* header);
void __glWriteBlockVertices26(RenderingContext* ctx, const void* header);
void __glWriteBlockVerticesThroughEntries(RenderingContext* ctx, const void* header);
