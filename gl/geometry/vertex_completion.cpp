// Lazy completion: eye coordinates, eye normal, fog value, generated texture
// coordinates and lit colours are computed only for the vertices drawn and
// only for what their face needs, at most once each (the done bits).
#include "vertex_path.h"

namespace {
enum class Coords { XY, XYZ, XYZW };

template <Coords kCoords>
void completeVertex(RenderingContext* ctx, VertexRecord* v, uint32_t need) {
  constexpr int inputs = kCoords == Coords::XY ? 2 : kCoords == Coords::XYZ ? 3 : 4;
  const uint32_t missing = need & ~v->vertexFlags;
  // Smooth shading without lighting or vertex fog asks only this of every
  // vertex drawn: the steps below would each be tested and skipped.
  if (missing == kVertexFrontLit) {
    ctx->lightVertexProc(ctx, 0, v);
    v->vertexFlags |= missing;
    return;
  }
  MatrixStackEntry* mv = ctx->modelviewTop;
  const float* o = v->objCoords;

  if (missing & kVertexEyeCoords) mv->matrix.transformProcs[inputs - 2](v->eyeCoords, o, &mv->matrix);

  if (missing & kVertexEyeNormal) {
    TransformMatrix* inv = &mv->inverse;
    float* n = v->normal;
    if (inv->matrixType == kMatrixGeneral) {
      if constexpr (kCoords == Coords::XY) v->normalDot = -(n[0] * o[0] + n[1] * o[1]);
      else if constexpr (kCoords == Coords::XYZ) v->normalDot = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
      else v->normalDot = o[3] != 0.0f ? -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]) / o[3] : 0.0f;
    } else if constexpr (kCoords == Coords::XYZW) {
      v->normalDot = 0.0f;
    }
    // The normal and its plane constant are transformed together (four floats).
    if (ctx->enables & EnableNormalize) {
      float transformed[4];
      inv->transformProcs[1](transformed, n, inv);
      ctx->normalizeVector(n, transformed);
    } else {
      inv->transformProcs[1](n, n, inv);
    }
  }

  if (missing & kVertexFogDone) v->fogValue = ctx->fogVertexProc(ctx, v);

  if (missing & kVertexTexGenDone) {
    if constexpr (kCoords == Coords::XY) v->objCoords[2] = 0.0f;
    if constexpr (kCoords != Coords::XYZW) v->objCoords[3] = ctx->constOne;
    ctx->texGenProc(ctx, v);
  }

  if (missing & kVertexFrontLit) ctx->lightVertexProc(ctx, 0, v);
  if (missing & kVertexBackLit) ctx->lightVertexProc(ctx, 1, v);
  v->vertexFlags |= missing;
}
}  // namespace

void __glCompleteVertexXY(RenderingContext* ctx, VertexRecord* v, uint32_t need) {
  completeVertex<Coords::XY>(ctx, v, need);
}

void __glCompleteVertexXYZ(RenderingContext* ctx, VertexRecord* v, uint32_t need) {
  completeVertex<Coords::XYZ>(ctx, v, need);
}

void __glCompleteVertexXYZW(RenderingContext* ctx, VertexRecord* v, uint32_t need) {
  completeVertex<Coords::XYZW>(ctx, v, need);
}
