// The alpha test as a table: entry i says whether an alpha at table index i
// passes the alpha function. The spanlet path indexes it with alpha bytes.
#include "neighbour_procs.h"

namespace {

bool alphaPasses(GLenum func, int32_t i, int32_t r) {
  switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return i < r;
    case GL_EQUAL: return i == r;
    case GL_LEQUAL: return i <= r;
    case GL_GREATER: return i > r;
    case GL_NOTEQUAL: return i != r;
    case GL_GEQUAL: return i >= r;
    default: return true;
  }
}

}  // namespace

void __glBuildAlphaTestTable(RenderingContext* ctx) {
  ColorBuffer& front = ctx->frontBuffer;
  const int32_t r = static_cast<int32_t>(front.alphaMax * ctx->alphaRef * ctx->alphaToTableScale);
  // Never fewer than 256 entries: the spanlet path reads one per alpha byte.
  const int32_t size = ctx->alphaTableSize > 256 ? ctx->alphaTableSize : 256;
  if (!front.alphaTestTable) {
    front.alphaTestTable = static_cast<uint8_t*>(ctx->imports.allocMemory(ctx, size_t(size)));
    if (!front.alphaTestTable) return;
  }
  for (int32_t i = 0; i < size; ++i) front.alphaTestTable[i] = alphaPasses(ctx->alphaFunc, i, r) ? 1 : 0;
}
