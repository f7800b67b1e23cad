// The alpha test as a table: entry i says whether an alpha at table index i
// passes the alpha function. The spanlet path indexes it with alpha bytes.
#include "gl/spanlets/comparisons.h"
#include "neighbour_procs.h"

void __glBuildAlphaTestTable(RenderingContext* ctx) {
  ColorBuffer& front = ctx->frontBuffer;
  const int32_t r = static_cast<int32_t>(front.alphaMax * ctx->alphaRef * ctx->alphaToTableScale);
  // Never fewer than 256 entries: the spanlet path reads one per alpha byte.
  const int32_t size = ctx->alphaTableSize > 256 ? ctx->alphaTableSize : 256;
  if (!front.alphaTestTable) {
    front.alphaTestTable = static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, size_t(size)));
    if (!front.alphaTestTable) return;
  }
  for (int32_t i = 0; i < size; ++i)
    front.alphaTestTable[i] = comparisonHolds(ctx->alphaFunc, uint32_t(i), uint32_t(r)) ? 1 : 0;
}
