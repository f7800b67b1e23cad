// Batch procedures: fetch a run of elements into the element buffer, test
// them against the cull position, transform and clip-code them. The generic
// forms fetch every array through arrayFetchProcs; ArrayBatchTable holds one
// template per layout row and column, the exact rows reading float arrays
// laid out like the interleaved formats straight from memory.
#include <cstring>
#include "array_fetch.h"
#include "array_path.h"

namespace {
// Each batch procedure turns `count` consecutive array elements, from `first` on, into records
// that start at `arrayBuffer + destination`. `vertexFlags` steers a record through the stages: it
// is assigned after the position fetch, a culled record drops out, and the rest are transformed
// and take their clip codes into the same word. `arrayBatchCursor` gathers the OR and the AND of
// the flags of transformed records. `__glRunArrayRange` feeds either a contiguous run or an index
// list to the current procedure, while the range and Xform forms redo work on records already in
// the buffer.
const GLvoid* elementOf(const GLvoid* pointer, GLint stride, int32_t e) { return __glArrayAddress(pointer, stride, e); }

// Flags of a vertex after the cull test on its object position and normal.
uint32_t cullFlags(const RenderingContext* ctx, const VertexRecord* v) {
  // Position and normal must already be in the record, because both forms of the test read them.
  if (!(ctx->arrayFlags & kArrayCullVertex)) return 0;
  const float* c = ctx->cullVertexDerived;
  const float* n = v->normal;
  const float* p = v->objCoords;
  // With a cull point the normal is dotted with the vector from the vertex to that point,
  // otherwise with `c` as a direction. For n = (0,0,1), p = (0,0,2) and c = (0,0,5) the point form
  // gives d = 3 and picks code 0; c = (0,0,1) gives -1 and picks code 1.
  const float d = (ctx->arrayFlags & kArrayCullPoint)
                      ? n[0] * (c[0] - p[0]) + n[1] * (c[1] - p[1]) + n[2] * (c[2] - p[2])
                      : n[0] * c[0] + n[1] * c[1] + n[2] * c[2];
  // A dot product of exactly zero falls on the side of code 1.
  return ctx->cullVertexCodes[d > 0.0f ? 0 : 1];
}

void resetCursor(RenderingContext* ctx) {
  // Zero and all ones are the neutral values of OR and AND. Flags 0x1 and 0x3 then leave 0x3 and
  // 0x1, and a run with no transformed record leaves the start values in place.
  ctx->arrayBatchCursor[0] = 0;
  ctx->arrayBatchCursor[1] = ~0u;
}

void transformRecord(RenderingContext* ctx, VertexRecord* v) {
  ctx->arrayTransformProc(v->clipCoords, v->objCoords, &ctx->modelviewTop->composite);
  // The clip procedure runs after the transform because clip coordinates must exist first. Its
  // codes are ORed in so that the edge and mode bits stay.
  v->vertexFlags |= ctx->arrayClipVertexProc(ctx, v);
  ctx->arrayBatchCursor[0] |= v->vertexFlags;
  ctx->arrayBatchCursor[1] &= v->vertexFlags;
}

void fetchSlot(RenderingContext* ctx, int slot, const GLvoid* pointer, GLint stride, int32_t e, VertexRecord* v,
               int32_t unit) {
  // Slots are 0 position, 1 normal, 2 colour, 3 index, 4 and 5 the two texture units, 6 edge flag.
  // The caller must pass the pointer and stride of the array that belongs to the slot.
  ctx->arrayFetchProcs[slot](ctx, elementOf(pointer, stride, e), v, unit);
}

void fetchTexCoords(RenderingContext* ctx, int32_t e, VertexRecord* v, bool twoUnits) {
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  if (twoUnits) {
    for (int u = 0; u < 2; ++u) fetchSlot(ctx, 4 + u, t.pointer[u], t.effectiveStride[u], e, v, u);
  } else {
    // The mask keeps the unit at 0 or 1, the only two entries the texture arrays and slots 4 and 5
    // have.
    const int u = ctx->singleTextureUnit & 1;
    fetchSlot(ctx, 4 + u, t.pointer[u], t.effectiveStride[u], e, v, u);
  }
}

// Everything but the cull test: edge flag, texture coordinates, index, colour.
void fetchAttributes(RenderingContext* ctx, int32_t e, VertexRecord* v, bool twoUnits) {
  fetchSlot(ctx, 6, ctx->edgeFlagArray.pointer, ctx->edgeFlagArray.effectiveStride, e, v, 0);
  fetchTexCoords(ctx, e, v, twoUnits);
  fetchSlot(ctx, 3, ctx->indexArray.pointer, ctx->indexArray.effectiveStride, e, v, 0);
  // Colour comes after index, so where both procedures write `frontColor`, the colour is what
  // remains.
  fetchSlot(ctx, 2, ctx->colorArray.pointer, ctx->colorArray.effectiveStride, e, v, 0);
}

template <bool kTwoUnits>
void batchGeneric(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  // Works in two passes: the first fetches and tests the whole run, the second transforms the
  // records that survived.
  VertexRecord* records = ctx->arrayBuffer + destination;
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = records + k;
    const int32_t e = first + k;
    fetchSlot(ctx, 0, ctx->vertexArray.pointer, ctx->vertexArray.effectiveStride, e, v, 0);
    fetchSlot(ctx, 1, ctx->normalArray.pointer, ctx->normalArray.effectiveStride, e, v, 0);
    // A plain assignment drops the bits left from the record's last use. It must come before
    // `fetchAttributes`, since the edge flag procedures only OR their bit in.
    v->vertexFlags = cullFlags(ctx, v) | ctx->arrayBatchMode;
    v->colorPtr = v->frontColor;
    // A culled vertex keeps only its position and normal.
    if (!(v->vertexFlags & kVertexOutsideMask)) fetchAttributes(ctx, e, v, kTwoUnits);
  }
  resetCursor(ctx);
  for (int32_t k = 0; k < count; ++k)
    if (!(records[k].vertexFlags & kVertexOutsideMask)) transformRecord(ctx, &records[k]);
}

// Float k of the exact layout: the array's pointer relative to the vertex
// pointer, at the vertex's address.
const float* exactField(const GLvoid* vertex, const GLvoid* arrayPointer, const GLvoid* vertexPointer) {
  // With the vertex array at 1000 and normals at 1012, delta is 12, so a vertex at 1048 has its
  // normal at 1060. This holds only when both arrays advance by the same stride. An array that
  // lies before the vertex pointer works too, as the unsigned sum wraps.
  const intptr_t delta = reinterpret_cast<intptr_t>(arrayPointer) - reinterpret_cast<intptr_t>(vertexPointer);
  return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(vertex) + uintptr_t(delta));
}

template <int kRow, int kColumn>
void batchMember(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  // Rows 3 to 5 read memory directly, rows 1 and 4 handle two texture units, rows 2 and 5 take a
  // colour index instead of a colour.
  constexpr bool kExact = kRow >= 3;
  constexpr bool kTwoUnits = kRow == 1 || kRow == 4;
  constexpr bool kIndex = kRow == 2 || kRow == 5;
  // The column is a bit set: 1 normals, 2 colours, 4 texture coordinates. Column 5 therefore has
  // normals and texture coordinates but no colours. No column covers edge flags, which only the
  // generic and range forms fetch.
  constexpr bool kNormals = kColumn & 1, kColors = kColumn & 2, kTexCoords = kColumn & 4;
  const ArrayDescriptor& va = ctx->vertexArray;
  const TexCoordArrayPair& t = ctx->texCoordArrays;
  VertexRecord* records = ctx->arrayBuffer + destination;
  // Fetch and transform share one loop here, so the cursor has to be reset before the first
  // record.
  resetCursor(ctx);
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = records + k;
    const int32_t e = first + k;
    const GLvoid* p = elementOf(va.pointer, va.effectiveStride, e);
    if constexpr (kExact) {
      const float* c = static_cast<const float*>(p);
      // The exact rows assume three floats per position, so w is filled in as 1.
      v->objCoords[0] = c[0], v->objCoords[1] = c[1], v->objCoords[2] = c[2], v->objCoords[3] = 1.0f;
    } else {
      ctx->arrayFetchProcs[0](ctx, p, v, 0);
    }
    uint32_t flags = ctx->arrayBatchMode;
    // The cull test needs a normal for this vertex, so columns without normals skip it and start
    // from the batch mode alone.
    if constexpr (kNormals) {
      if constexpr (kExact) std::memcpy(v->normal, exactField(p, ctx->normalArray.pointer, va.pointer), 12);
      else fetchSlot(ctx, 1, ctx->normalArray.pointer, ctx->normalArray.effectiveStride, e, v, 0);
      flags |= cullFlags(ctx, v);
    }
    // Stored before the culled exit, so that later stages can see the outside bits of a skipped
    // record.
    v->vertexFlags = flags;
    v->colorPtr = v->frontColor;
    // A culled record gets no attributes and no clip coordinates, and adds nothing to the cursor.
    if (flags & kVertexOutsideMask) continue;
    if constexpr (kTexCoords) {
      if constexpr (kExact) {
        for (int u = 0; u < 2; ++u) {
          // In the one-unit rows only the selected unit passes, and the other unit's coordinates
          // in the record stay untouched.
          if (!kTwoUnits && u != (ctx->singleTextureUnit & 1)) continue;
          const float* s = exactField(p, t.pointer[u], va.pointer);
          float* d = v->texCoords[u];
          // The exact rows read two floats per unit and complete them to (s, t, 0, 1).
          d[0] = s[0], d[1] = s[1], d[2] = 0.0f, d[3] = 1.0f;
        }
      } else {
        fetchTexCoords(ctx, e, v, kTwoUnits);
      }
    }
    if constexpr (kColors) {
      // Colours go through the fetch procedure even in the exact rows, so their type and size stay
      // free.
      if constexpr (kIndex) fetchSlot(ctx, 3, ctx->indexArray.pointer, ctx->indexArray.effectiveStride, e, v, 0);
      else fetchSlot(ctx, 2, ctx->colorArray.pointer, ctx->colorArray.effectiveStride, e, v, 0);
    }
    transformRecord(ctx, v);
  }
}

// Re-processes records completely, every attribute, no cull test.
template <bool kTwoUnits>
void batchRange(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  // The cursor is not reset here, so these records add to whatever it already holds.
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = ctx->arrayBuffer + destination + k;
    const int32_t e = first + k;
    fetchSlot(ctx, 0, ctx->vertexArray.pointer, ctx->vertexArray.effectiveStride, e, v, 0);
    fetchSlot(ctx, 1, ctx->normalArray.pointer, ctx->normalArray.effectiveStride, e, v, 0);
    v->vertexFlags = ctx->arrayBatchMode;
    v->colorPtr = v->frontColor;
    fetchAttributes(ctx, e, v, kTwoUnits);
    transformRecord(ctx, v);
    // Set after the transform, so this line's bit does not enter the cursor.
    v->vertexFlags |= kVertexWindowDone;
  }
}
}  // namespace

void __glArrayBatchGeneric(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  batchGeneric<false>(ctx, destination, first, count);
}
void __glArrayBatchGeneric2(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  batchGeneric<true>(ctx, destination, first, count);
}
void __glArrayBatchRange(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  batchRange<false>(ctx, destination, first, count);
}
void __glArrayBatchRange2(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count) {
  batchRange<true>(ctx, destination, first, count);
}

// Rows: RGBA with at most one unit, RGBA with two, colour index; the same
// three in the exact layout. Each member is named by the first row and the
// column that use it.
const ArrayBatchProc ArrayBatchTable[6][8] = {
    {batchMember<0, 0>, batchMember<0, 1>, batchMember<0, 2>, batchMember<0, 3>, batchMember<0, 4>,
     batchMember<0, 5>, batchMember<0, 6>, batchMember<0, 7>},
    {batchMember<0, 0>, batchMember<0, 1>, batchMember<0, 2>, batchMember<0, 3>, batchMember<1, 4>,
     batchMember<1, 5>, batchMember<1, 6>, batchMember<1, 7>},
    {batchMember<0, 0>, batchMember<0, 1>, batchMember<2, 2>, batchMember<2, 3>, batchMember<0, 4>,
     batchMember<0, 5>, batchMember<2, 6>, batchMember<2, 7>},
    {batchMember<0, 0>, batchMember<3, 1>, batchMember<0, 2>, batchMember<0, 3>, batchMember<3, 4>,
     batchMember<3, 5>, batchMember<0, 6>, batchMember<0, 7>},
    {batchMember<0, 0>, batchMember<3, 1>, batchMember<0, 2>, batchMember<0, 3>, batchMember<4, 4>,
     batchMember<4, 5>, batchMember<1, 6>, batchMember<1, 7>},
    {batchMember<0, 0>, batchMember<3, 1>, batchMember<2, 2>, batchMember<2, 3>, batchMember<3, 4>,
     batchMember<3, 5>, batchMember<2, 6>, batchMember<2, 7>},
};

void __glRunArrayRange(RenderingContext* ctx, int32_t destination, int32_t first, int32_t count,
                       const uint32_t* indices) {
  if (!indices) return ctx->arrayBatchProc(ctx, destination, first, count);
  // With a list, `first` is a position in the list, not an element. For first = 3, entries 3 and 4
  // holding 7 and 9 put element 7 at `destination` and element 9 right after it.
  for (int32_t k = 0; k < count; ++k) ctx->arrayBatchProc(ctx, destination + k, int32_t(indices[first + k]), 1);
}

void __glProcessArrayVertex(RenderingContext* ctx, VertexRecord* v, int32_t element) {
  // The range procedure assigns the flags anew and makes no cull test, so the edge and cull bits
  // from before the call are saved here and replace whatever it produces.
  const uint32_t kept = v->vertexFlags & (kVertexEdgeFlag | kVertexCulled);
  // `v` must point into `arrayBuffer`, because its offset there becomes the destination.
  ctx->arrayRangeBatchProc(ctx, int32_t(v - ctx->arrayBuffer), element, 1);
  v->vertexFlags = (v->vertexFlags & ~uint32_t(kVertexEdgeFlag | kVertexCulled)) | kept;
}

void __glXformVertexRun(RenderingContext* ctx, int32_t destination, int32_t, int32_t count) {
  resetCursor(ctx);
  for (int32_t k = 0; k < count; ++k) {
    VertexRecord* v = ctx->arrayBuffer + destination + k;
    // Nothing is fetched, so the position and normal must already be in the record. The flags are
    // ORed in to keep edge bits, and an outside bit set earlier also stops the transform.
    v->vertexFlags |= cullFlags(ctx, v) | ctx->arrayBatchMode;
    if (!(v->vertexFlags & kVertexOutsideMask)) transformRecord(ctx, v);
  }
}

void __glXformArrayVertex(RenderingContext* ctx, VertexRecord* v, int32_t) {
  // Handles a single vertex without a cull test and leaves the batch cursor alone.
  ctx->arrayTransformProc(v->clipCoords, v->objCoords, &ctx->modelviewTop->composite);
  v->vertexFlags |= ctx->arrayClipVertexProc(ctx, v);
}
