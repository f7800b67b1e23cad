// The evaluator maps of a context: one default control point per map at the
// start, freed with the context.
#include "evaluators.h"
#include "map_points.h"
#include "context_hooks.h"

namespace {
// One point per target in target order: COLOR_4, INDEX, NORMAL, TEXTURE_COORD_1
// to _4, VERTEX_3, VERTEX_4.
constexpr GLfloat MapDefaultsTable[kEvalTargetCount][4] = {
    {1, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1},
};

GLfloat* defaultPoint(RenderingContext* ctx, GLfloat* old, int target, GLint k) {
  if (old) ctx->imports.freeMemory(ctx, old);
  GLfloat* p = static_cast<GLfloat*>(ctx->imports.allocMemory(ctx, sizeof(GLfloat) * size_t(k)));
  if (p)
    for (GLint c = 0; c < k; ++c) p[c] = MapDefaultsTable[target][c];
  return p;
}
}  // namespace

void __glInitEvaluators(RenderingContext* ctx) {
  for (int target = 0; target < kEvalTargetCount; ++target) {
    const GLint k = __glMapTargetIndex(GL_MAP1_COLOR_4 + target);
    ctx->map1Descriptors[target] = {k, 1, 0.0f, 1.0f};
    ctx->map2Descriptors[target] = {k, 1, 1, 0.0f, 1.0f, 0.0f, 1.0f};
    ctx->map1Points[target] = defaultPoint(ctx, ctx->map1Points[target], target, k);
    ctx->map2Points[target] = defaultPoint(ctx, ctx->map2Points[target], target, k);
    // A map without its point can never be evaluated: order 0 keeps every
    // reader inside the storage it has.
    if (!ctx->map1Points[target]) ctx->map1Descriptors[target].order = 0;
    if (!ctx->map2Points[target]) ctx->map2Descriptors[target].uorder = ctx->map2Descriptors[target].vorder = 0;
  }
  ctx->mapGrid1 = {0.0f, 1.0f, 0, 1};
  ctx->mapGrid2 = {0.0f, 1.0f, 0, 1, 0.0f, 1.0f, 0, 1};
}

void __glFreeEvaluators(RenderingContext* ctx) {
  for (int target = 0; target < kEvalTargetCount; ++target) {
    if (ctx->map1Points[target]) ctx->imports.freeMemory(ctx, ctx->map1Points[target]);
    if (ctx->map2Points[target]) ctx->imports.freeMemory(ctx, ctx->map2Points[target]);
    ctx->map1Points[target] = ctx->map2Points[target] = nullptr;
  }
}
