// Attribute copies of the per-vertex path: the current attributes the state
// needs go into the record, then the record goes to primitive assembly.
#include <cstring>
#include "vertex_path.h"

namespace {
// Selects what reaches frontColor: nothing, the current index in element 0, or the whole scaled
// colour.
enum class ColorCopy { None, Index, Color };

// The parameters are compile-time choices, so each instantiation contains just its own copies. An
// attribute left out is not touched: the record keeps whatever it already held there.
template <bool kNormal, ColorCopy kColor, bool kTexCoords>
void copyThenAssemble(RenderingContext* ctx, VertexRecord* v) {
  if constexpr (kNormal) std::memcpy(v->normal, ctx->currentNormal, sizeof v->normal);
  if constexpr (kColor == ColorCopy::Color) std::memcpy(v->frontColor, ctx->currentScaledColor, sizeof v->frontColor);
  // Index mode writes element 0 alone; the rest of frontColor keeps its earlier contents.
  if constexpr (kColor == ColorCopy::Index) v->frontColor[0] = ctx->currentIndex;
  // Both units: a unit not selected by activeTexture may still be in effect.
  if constexpr (kTexCoords) std::memcpy(v->texCoords, ctx->currentTexCoord, sizeof v->texCoords);
  // This has to come last, because the procedure receives the record with the copied attributes in
  // place. It is fetched from the context on each call, since glBegin and glEnd processing replace
  // it.
  ctx->primitiveVertexProc(ctx, v);
}
}  // namespace

void __glCopyNormalToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<true, ColorCopy::None, false>(ctx, v);
}
void __glCopyIndexToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<false, ColorCopy::Index, false>(ctx, v);
}
void __glCopyColorToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<false, ColorCopy::Color, false>(ctx, v);
}
void __glCopyTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<false, ColorCopy::None, true>(ctx, v);
}
void __glCopyNormalTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<true, ColorCopy::None, true>(ctx, v);
}
void __glCopyIndexTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<false, ColorCopy::Index, true>(ctx, v);
}
void __glCopyColorTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<false, ColorCopy::Color, true>(ctx, v);
}
void __glCopyNormalIndexTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<true, ColorCopy::Index, true>(ctx, v);
}
void __glCopyNormalColorTexCoordToVertex(RenderingContext* ctx, VertexRecord* v) {
  copyThenAssemble<true, ColorCopy::Color, true>(ctx, v);
}

// The row picks index (0) or colour (1). The column adds 1 for the normal, 2 for index or colour
// and 4 for texture coordinates, so column 5 (1 + 4) copies normal and texture coordinates.
// Columns 0 and 3 are null in both rows and must not be called.
const VertexProc AttributeCopyTable[2][8] = {
    {nullptr, __glCopyNormalToVertex, __glCopyIndexToVertex, nullptr, __glCopyTexCoordToVertex,
     __glCopyNormalTexCoordToVertex, __glCopyIndexTexCoordToVertex, __glCopyNormalIndexTexCoordToVertex},
    {nullptr, __glCopyNormalToVertex, __glCopyColorToVertex, nullptr, __glCopyTexCoordToVertex,
     __glCopyNormalTexCoordToVertex, __glCopyColorTexCoordToVertex, __glCopyNormalColorTexCoordToVertex},
};
