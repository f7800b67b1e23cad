// The array pickers, the per-size transform procedures and the element
// buffer the batches and the vertex cache share.
#include <initializer_list>
#include "array_fetch.h"
#include "array_path.h"
#include "vertex_path.h"

namespace {
// Has the ArrayFetchProc signature and leaves the record untouched, so a slot with nothing to
// fetch can still be called without a null test.
void noFetch(RenderingContext*, const GLvoid*, VertexRecord*, int32_t) {}
void noCommand(const GLvoid*) {}
// The texture command takes the unit ahead of the pointer, so it needs its own stub. Both stubs
// are stored cast to ArrayEntryProc and must be called through their real signature.
void noUnitCommand(GLenum, const GLvoid*) {}

// Built from the fields setArray writes: vertex 0x37 (size 3, GL_FLOAT), colour 0x42 shifted by 12
// (size 4, GL_UNSIGNED_BYTE) and texture 0x27 shifted by 20 (size 2, GL_FLOAT). The normal, index
// and edge flag fields must be zero.
constexpr uint32_t kBoardLayoutKey = 0x2742037;

// An enabled array that fails this test is treated as not in use, and its slot falls back to the
// current attribute.
bool usable(const ArrayDescriptor& d) { return d.pointer && d.fetchProc; }

// The board's fixed-layout batches read the vertex, colour and texture
// arrays whatever else is enabled: only take them when exactly those are on
// and nothing else needs fetching.
bool boardLayoutFits(const RenderingContext* ctx) {
  if (ctx->arrayFormatKey != kBoardLayoutKey || !ctx->visualConfig.visualFlags.rgba) return false;
  if (ctx->enables & (EnableLighting | EnableCullVertex)) return false;
  if (!ctx->textureActive[0]) return false;
  uint32_t wanted = ArrayVertex | ArrayColor;
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  for (int u = 0; u < 2; ++u) {
    if (!ctx->textureActive[u]) continue;
    // The key has one texture field, written by whichever unit was set last, so size and type are
    // tested again for each active unit.
    if (__glGeneratesSphereMap(ctx, u) || !t.pointer[u] || t.size[u] != 2 || t.type[u] != GL_FLOAT) return false;
    wanted |= ArrayTexCoord0 << u;
  }
  // Equality, not a subset test: one more enabled array, such as normals, rules the board batches
  // out.
  return ctx->arrayEnables == wanted && ctx->vertexArray.pointer && ctx->colorArray.pointer;
}
}  // namespace

// Size 4 picks transformProcs[2], clipVertex4 and vertexCompletionProcs[3]; size 2 picks
// transformProcs[0], clipVertex2 and vertexCompletionProcs[1]. Sizes outside 2 to 4 are clamped so
// the indices stay in range.
void __glSetArrayTransforms(RenderingContext* ctx, int32_t size) {
  const int32_t s = size < 2 ? 2 : size > 4 ? 4 : size;
  ctx->arrayTransformProc = ctx->modelviewTop->composite.transformProcs[s - 2];
  ctx->arrayClipVertexProc = s == 2 ? ctx->clipVertex2 : s == 3 ? ctx->clipVertex3 : ctx->clipVertex4;
  ctx->arrayCompletionProc = ctx->vertexCompletionProcs[s - 1];
  ctx->arrayBatchMode = uint32_t(s - 1) << kVertexCoordsShift;
}

// Derives the layout column, field mask and texture units from the enables, then hands over to
// __glChooseArrayProcs, which reads all three. They must therefore be set before that call.
void __glChooseArrayBatchProcs(RenderingContext* ctx) {
  uint32_t& flags = ctx->arrayFlags;
  const uint32_t lit = EnableLighting | EnableColorMaterial;
  flags = (ctx->enables & lit) == lit ? flags | kArrayColorMaterial : flags & ~uint32_t(kArrayColorMaterial);

  if (ctx->enables & EnableCullVertex) {
    flags |= kArrayCullVertex;
    const float w = ctx->cullVertexUsesObject ? ctx->cullVertexObjectPosition[3] : ctx->cullVertexEyePosition[3];
    // A zero w means the cull position is a direction rather than a point.
    flags = w != 0.0f ? flags | kArrayCullPoint : flags & ~uint32_t(kArrayCullPoint);
    const GLenum m = ctx->cullFaceMode;
    const uint32_t culled = kVertexCulled;
    ctx->cullVertexCodes[0] = m == GL_FRONT || m == GL_FRONT_AND_BACK ? culled : 0u;
    ctx->cullVertexCodes[1] = m == GL_BACK || m == GL_FRONT_AND_BACK ? culled : 0u;
  } else {
    flags &= ~uint32_t(kArrayCullVertex | kArrayCullPoint);
    ctx->cullVertexCodes[0] = ctx->cullVertexCodes[1] = 0;
  }

  if (ctx->renderMode == GL_FEEDBACK || ctx->polygonModeFront != GL_FILL || ctx->polygonModeBack != GL_FILL) {
    // Column -1 forces the generic batches and must never reach ArrayBatchTable as an index. The
    // full mask stops the layout from filtering out a field.
    ctx->arrayLayoutColumn = -1;
    ctx->arrayLayoutMask = ~0u;
    ctx->arrayLayoutUnits = 0x30000;
  } else {
    uint32_t mask = 0xFF;
    int32_t column;
    if (ctx->enables & EnableLighting) {
      mask = 0xFFF;
      column = 1;
    } else {
      mask = 0xF00FF0FF;
      column = 2;
    }
    // Bit 0 of the column is set for lighting, vertex culling or sphere mapping, bit 1 for unlit
    // drawing, bit 2 for texturing. Unlit, textured and sphere mapped gives 2 | 4 | 1 = 7, the
    // last column of the table.
    if (ctx->enables & EnableCullVertex) mask |= 0xF00, column |= 1;
    uint32_t units = 0;
    for (int u = 0; u < 2; ++u) {
      if (!ctx->textureActive[u]) continue;
      mask |= 0x7F00000;
      units |= ArrayTexCoord0 << u;
      column |= 4;
      if (__glGeneratesSphereMap(ctx, u)) mask |= 0xF00, column |= 1;
    }
    ctx->arrayLayoutColumn = column;
    ctx->arrayLayoutMask = mask;
    ctx->arrayLayoutUnits = units;
  }

  ctx->runArrayBatches = __glRunArrayRange;
  ctx->arrayRangeBatchProc = ctx->bothTexturesActive ? __glArrayBatchRange2 : __glArrayBatchRange;
  ctx->arrayVertexProc = __glProcessArrayVertex;
  __glChooseArrayProcs(ctx);
  ctx->arrayAccessMask = ~0u;
}

// Fills the seven fetch slots, then picks the batch procedure from how closely the arrays match
// the exact float layout, and last sizes the record buffer. It relies on the layout fields left by
// __glChooseArrayBatchProcs.
void __glChooseArrayProcs(RenderingContext* ctx) {
  ctx->vertexCacheKey = -1;
  __glSetArrayTransforms(ctx, ctx->vertexArray.size);
  ArrayFetchProc* slots = ctx->arrayFetchProcs;
  const uint32_t used = ctx->arrayLayoutMask & ctx->arrayFieldMask;
  // An array counts towards the exact layout only if it advances by the same stride as the vertex
  // array.
  const GLint stride = ctx->vertexArray.effectiveStride;
  uint32_t exact = 0, exactUnits = 0;

  if ((used & FieldVertex) && usable(ctx->vertexArray)) {
    slots[0] = ctx->vertexArray.fetchProc;
    ctx->arrayFlags &= ~uint32_t(kArrayNoVertices);
    if (slots[0] == __glFetchVertex3f) exact |= FieldVertex;
  } else {
    slots[0] = noFetch;
    ctx->arrayFlags |= kArrayNoVertices;
  }
  // A field is fetched only when the layout needs it and its array is usable; otherwise the slot
  // copies the current attribute and adds nothing to the exact mask.
  auto pick = [&](int slot, const ArrayDescriptor& d, uint32_t field, ArrayFetchProc exactFetch, uint32_t exactBits,
                  ArrayFetchProc copy) {
    if ((used & field) && usable(d)) {
      slots[slot] = d.fetchProc;
      if (d.fetchProc == exactFetch && d.effectiveStride == stride) exact |= exactBits;
    } else {
      slots[slot] = copy;
    }
  };
  pick(1, ctx->normalArray, FieldNormal, __glFetchNormal3f, FieldNormal, __glCopyCurrentNormal);
  // The colour and the index share the first colour word: a context reads
  // only the one its visual uses.
  const bool rgba = ctx->visualConfig.visualFlags.rgba;
  if (rgba) pick(2, ctx->colorArray, FieldColor, __glFetchColor3f, 0xF00FF000, __glCopyCurrentColor);
  else pick(3, ctx->indexArray, FieldIndex, __glFetchIndexf, 0xF00FF000, __glCopyCurrentIndex);
  // Fetching both would let the index overwrite the first colour component.
  slots[rgba ? 3 : 2] = noFetch;
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  for (int u = 0; u < 2; ++u) {
    const uint32_t bit = ArrayTexCoord0 << u;
    if ((ctx->arrayLayoutUnits & bit) && (ctx->arrayEnables & bit) && t.pointer[u] && t.fetchProc[u]) {
      slots[4 + u] = t.fetchProc[u];
      if (t.fetchProc[u] == __glFetchTexCoord2f && t.effectiveStride[u] == stride) {
        exact |= FieldTexCoord;
        // FieldTexCoord is set by either unit, so the units are tracked separately to show that
        // each wanted one matched.
        exactUnits |= bit;
      }
    } else {
      slots[4 + u] = __glCopyCurrentTexCoord;
    }
  }
  slots[6] = (used & FieldEdgeFlag) && usable(ctx->edgeFlagArray) ? ctx->edgeFlagArray.fetchProc
                                                                   : __glCopyCurrentEdgeFlag;

  const bool twoUnits = ctx->bothTexturesActive;
  // The order matters: column -1 is taken out before any table lookup, and the exact rows 3 to 5
  // are preferred to the board batches and to rows 0 to 2.
  if (ctx->arrayLayoutColumn < 0) {
    ctx->arrayBatchProc = twoUnits ? __glArrayBatchGeneric2 : __glArrayBatchGeneric;
  } else if (exact == ctx->arrayLayoutMask && exactUnits == ctx->arrayLayoutUnits) {
    ctx->arrayBatchProc = ArrayBatchTable[!rgba ? 5 : twoUnits ? 4 : 3][ctx->arrayLayoutColumn];
  } else if (!rgba) {
    ctx->arrayBatchProc = ArrayBatchTable[2][ctx->arrayLayoutColumn];
  } else if (boardLayoutFits(ctx)) {
    ctx->arrayBatchProc = twoUnits ? __glBoardArrayBatchB : __glBoardArrayBatchA;
  } else {
    ctx->arrayBatchProc = ArrayBatchTable[twoUnits ? 1 : 0][ctx->arrayLayoutColumn];
  }

  // The range counts as held only if the buffer can take all lockCount records; after a failed
  // allocation, drawing goes on batch by batch.
  bool held = false;
  if (ctx->arrayFlags & kArrayLocked) held = __glGrowArrayVertexBuffer(ctx, ctx->lockFirst, ctx->lockCount);
  else __glGrowArrayVertexBuffer(ctx, 0, 0);
  ctx->arrayFlags = held ? ctx->arrayFlags | kArrayRangeHeld : ctx->arrayFlags & ~uint32_t(kArrayRangeHeld);
  // While this bit is set, __glArrayRecord applies no lockFirst bias, even for a held range.
  ctx->arrayFlags |= kArrayFetchPerBatch;
}

// Records live at the allocation; a held locked range is addressed by
// element through __glArrayRecord, never through a pointer moved back.
bool __glGrowArrayVertexBuffer(RenderingContext* ctx, int32_t, int32_t count) {
  const size_t need = size_t(count < 0 ? 0 : count) * sizeof(VertexRecord);
  if (need > ctx->arrayBufferSize) {
    const size_t block = ctx->arrayBlockSize ? ctx->arrayBlockSize : 4096;
    // Rounds up to whole blocks plus 32 bytes: with 4096-byte blocks, 5000 bytes become 8192 + 32
    // = 8224.
    const size_t size = (need + block - 1) / block * block + 32;
    void* p = ctx->arrayBufferRaw ? ctx->imports.reallocMemory(ctx, ctx->arrayBufferRaw, size)
                                  : ctx->imports.allocMemory(ctx, size);
    if (!p) return false;
    ctx->arrayBufferRaw = p;
    ctx->arrayBufferSize = size;
    auto* records = static_cast<VertexRecord*>(p);
    // Each colorPtr points into its own record, so after a move the old values would point into
    // the former block.
    for (size_t k = 0; k < size / sizeof(VertexRecord); ++k) records[k].colorPtr = records[k].frontColor;
    ctx->vertexCache = records;
  }
  ctx->arrayBuffer = static_cast<VertexRecord*>(ctx->arrayBufferRaw);
  return true;
}

void __glSetUpVertexArrayState(RenderingContext* ctx) {
  for (ArrayDescriptor* d : {&ctx->vertexArray, &ctx->normalArray, &ctx->colorArray, &ctx->indexArray,
                             &ctx->edgeFlagArray}) {
    d->type = GL_FLOAT;
    d->commandProc = reinterpret_cast<ArrayEntryProc>(noCommand);
  }
  ctx->vertexArray.size = ctx->colorArray.size = 4;
  TexCoordArrayPair& t = ctx->texCoordArrays;
  for (int u = 0; u < 2; ++u) {
    t.size[u] = 4;
    t.type[u] = GL_FLOAT;
    t.commandProc[u] = reinterpret_cast<ArrayEntryProc>(noUnitCommand);
  }
  ctx->interleavedFormat = 0;
  for (int m = 0; m < 10; ++m) ctx->arrayDrawProcs[m] = ArrayDrawProcTable[m];
  // 36 divides by 2, 3 and 4, so separate lines, triangles and quads end on a batch border and
  // carry nothing over. The initial 38 records leave room for the two that strips carry.
  ctx->arrayBatchSize = 36;
  ctx->arrayBlockSize = 4096;
  ctx->arrayFlags |= kArrayFetchPerBatch;
  __glGrowArrayVertexBuffer(ctx, 0, kArrayBufferInitialRecords);
}

void __glFreeArrayVertexBuffer(RenderingContext* ctx) {
  if (ctx->arrayBufferRaw) ctx->imports.freeMemory(ctx, ctx->arrayBufferRaw);
  ctx->arrayBufferRaw = nullptr;
  // A zero size makes the next grow request allocate again. The vertex cache shares this block, so
  // its pointer is cleared too.
  ctx->arrayBufferSize = 0;
  ctx->arrayBuffer = nullptr;
  ctx->vertexCache = nullptr;
}
