// Evaluation of every enabled map at a parameter: the colour or index, the
// texture coordinates and the normal become current for the vertex, which is
// issued through the table in use; the evaluated colour is put back after it.
#include <cstring>
#include "dispatch.h"
#include "evaluators.h"

namespace {
// Turns one parameter, u or (u, v), into a vertex with its attributes. Colour or index, texture
// coordinates and normal are written into the context's current values before the vertex is
// issued, because a vertex takes the attributes current at that moment. A two-dimensional
// evaluation can also fill an EvalMeshPoint, which __glEmitEvalVertex replays without evaluating
// again. The RGBA colour is put aside and put back around each point, while the other attributes
// are put back by the keep and restore pair, which callers place around one point or a whole mesh.
bool map1On(const RenderingContext* ctx, int target) { return ctx->map1Enables & (1u << target); }
bool map2On(const RenderingContext* ctx, int target) { return ctx->map2Enables & (1u << target); }
bool rgba(const RenderingContext* ctx) { return ctx->visualConfig.visualFlags.rgba; }
GLfloat* activeTexCoord(RenderingContext* ctx) { return ctx->currentTexCoord[ctx->activeTexture & 1]; }

// The highest enabled texture-coordinate map, or -1.
template <class IsOn>
int textureTarget(IsOn on) {
  for (int target = EvalTexture4; target >= EvalTexture1; --target)
    if (on(target)) return target;
  return -1;
}

// s, t, r, q from a map of 1 to 4 components: t = 0, r = 0, q = 1 when missing.
void fillTexCoord(GLfloat* out, const GLfloat* in, int components) {
  static constexpr GLfloat kMissing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Components the map lacks are never read from in: (0.5, 0.25) from a two-component map becomes
  // (0.5, 0.25, 0, 1).
  for (int c = 0; c < 4; ++c) out[c] = c < components ? in[c] : kMissing[c];
}

void issueVertex(RenderingContext* ctx, const GLfloat* position, bool four) {
  DispatchSlots& s = ctx->executeTable->slots;
  if (four) s.glVertex4fv(position);
  else s.glVertex3fv(position);
}

// The colour put aside while an evaluated one is current.
struct HeldColor {
  // The colour below has meaning only when this is true; it stays false in colour-index mode and
  // when no colour map is enabled.
  bool held = false;
  GLfloat color[4];
};

void makeColorCurrent(RenderingContext* ctx, const GLfloat* color, HeldColor* held) {
  if (!rgba(ctx)) {
    // The index is not put aside here, so it stays changed until __glRestoreEvalAttributes runs.
    ctx->currentIndex = color[0];
    ctx->colorChanged = 1;
    return;
  }
  // The old colour must be copied out before the next memcpy overwrites it.
  std::memcpy(held->color, ctx->currentColor, sizeof held->color);
  held->held = true;
  std::memcpy(ctx->currentColor, color, sizeof ctx->currentColor);
  ctx->colorChanged = 1;
  ctx->colorApplyProc(ctx);
}

void putColorBack(RenderingContext* ctx, const HeldColor& held) {
  if (!held.held) return;
  std::memcpy(ctx->currentColor, held.color, sizeof ctx->currentColor);
  ctx->colorApplyProc(ctx);
}

// What both dimensions evaluate the same way: the colour or index and the
// texture coordinates, each also copied into the record when one is given.
template <class Eval, class IsOn>
void evalColorAndTexture(RenderingContext* ctx, Eval eval, IsOn on, EvalMeshPoint* record, HeldColor* held) {
  // The mode selects one of the two targets, so an enabled index map is ignored in RGBA mode and a
  // colour map in index mode.
  const int colorTarget = rgba(ctx) ? EvalColor4 : EvalIndex;
  if (on(colorTarget)) {
    GLfloat color[4];
    eval(colorTarget, color);
    makeColorCurrent(ctx, color, held);
    if (record) {
      std::memcpy(record->color, color, sizeof color);
      record->flags |= EvalPointColor;
    }
  }
  const int texture = textureTarget(on);
  if (texture >= 0) {
    GLfloat value[4];
    eval(texture, value);
    // The targets are consecutive, so the distance from EvalTexture1 gives the component count:
    // EvalTexture3 gives 2 + 1 = 3.
    fillTexCoord(activeTexCoord(ctx), value, texture - EvalTexture1 + 1);
    if (record) {
      // The record takes the completed four components, so a replay need not know which map they
      // came from.
      std::memcpy(record->texture, activeTexCoord(ctx), sizeof record->texture);
      record->flags |= EvalPointTexture;
    }
  }
}
}  // namespace

void __glEvalMaps1(RenderingContext* ctx, GLfloat u) {
  // One cache serves every map at this u, so maps of equal order can share a basis; zeroed, it
  // holds nothing yet.
  EvalBasisCache cache{};
  auto eval = [&](int target, GLfloat* out) {
    __glEvalMap1(&cache, &ctx->map1Descriptors[target], u, out, ctx->map1Points[target]);
  };
  auto on = [&](int target) { return map1On(ctx, target); };
  HeldColor held;
  evalColorAndTexture(ctx, eval, on, nullptr, &held);
  if (on(EvalNormal)) eval(EvalNormal, ctx->currentNormal);
  GLfloat position[4];
  // The four-component map wins when both are enabled. With neither, the attributes are still
  // evaluated but no vertex is issued.
  if (on(EvalVertex4)) {
    eval(EvalVertex4, position);
    issueVertex(ctx, position, true);
  } else if (on(EvalVertex3)) {
    eval(EvalVertex3, position);
    issueVertex(ctx, position, false);
  }
  putColorBack(ctx, held);
}

void __glEvalMaps2(RenderingContext* ctx, EvalMeshPoint* record, GLfloat u, GLfloat v) {
  EvalBasisCache cache{};
  auto eval = [&](int target, GLfloat* out) {
    __glEvalMap2(&cache, &ctx->map2Descriptors[target], u, v, out, ctx->map2Points[target]);
  };
  auto on = [&](int target) { return map2On(ctx, target); };
  // Flags are only ORed in below, and a mesh reuses the record from row to row, so old bits would
  // replay attributes that were not evaluated this time.
  if (record) record->flags = 0;

  const int vertexTarget = on(EvalVertex4) ? EvalVertex4 : on(EvalVertex3) ? EvalVertex3 : -1;
  // A three-component map leaves the last float alone, so w stays 1 in the position that is
  // recorded.
  GLfloat position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bool haveNormal = false;
  // Automatic normals need a vertex map to differentiate and then replace the normal map, which is
  // not evaluated. Without a vertex map the normal map is still used.
  if (vertexTarget >= 0 && (ctx->enables & EnableAutoNormal)) {
    GLfloat du[4], dv[4];
    // This also yields the position, so the vertex map is not evaluated a second time.
    __glEvalMap2Derivs(&cache, &ctx->map2Descriptors[vertexTarget], u, v, position, du, dv,
                       ctx->map2Points[vertexTarget]);
    // Derivatives of a homogeneous position must be projected with that position before their
    // first three components can serve as tangents.
    if (vertexTarget == EvalVertex4) {
      __glProjectMapDerivs(position, du);
      __glProjectMapDerivs(position, dv);
    }
    // The order du x dv fixes which side the normal points to: du = (1, 0, 0) and dv = (0, 1, 0)
    // give (0, 0, 1), and swapping them would flip it.
    const GLfloat cross[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2],
                              du[0] * dv[1] - du[1] * dv[0]};
    ctx->normalizeVector(ctx->currentNormal, cross);
    haveNormal = true;
  } else {
    if (on(EvalNormal)) {
      eval(EvalNormal, ctx->currentNormal);
      haveNormal = true;
    }
    if (vertexTarget >= 0) eval(vertexTarget, position);
  }
  if (record && haveNormal) {
    std::memcpy(record->normal, ctx->currentNormal, sizeof ctx->currentNormal);
    record->flags |= EvalPointNormal;
  }

  HeldColor held;
  evalColorAndTexture(ctx, eval, on, record, &held);
  if (vertexTarget >= 0) {
    if (record) {
      std::memcpy(record->position, position, sizeof position);
      record->flags |= vertexTarget == EvalVertex4 ? EvalPointVertex4 : EvalPointVertex3;
    }
    issueVertex(ctx, position, vertexTarget == EvalVertex4);
  }
  putColorBack(ctx, held);
}

// Replays a point recorded by __glEvalMaps2, touching only the attributes whose flags are set. The
// colour is put aside and put back just as in an evaluation.
void __glEmitEvalVertex(RenderingContext* ctx, const EvalMeshPoint* record) {
  HeldColor held;
  if (record->flags & EvalPointColor) makeColorCurrent(ctx, record->color, &held);
  if (record->flags & EvalPointTexture) std::memcpy(activeTexCoord(ctx), record->texture, sizeof record->texture);
  if (record->flags & EvalPointNormal) std::memcpy(ctx->currentNormal, record->normal, sizeof ctx->currentNormal);
  if (record->flags & (EvalPointVertex3 | EvalPointVertex4))
    issueVertex(ctx, record->position, record->flags & EvalPointVertex4);
  putColorBack(ctx, held);
}

// Leaves out currentColor, which HeldColor looks after point by point. The texture coordinates are
// those of the active unit, so that unit must be the same when they are restored.
void __glKeepEvalAttributes(RenderingContext* ctx, EvalSavedAttributes* saved) {
  saved->index = ctx->currentIndex;
  std::memcpy(saved->scaledColor, ctx->currentScaledColor, sizeof saved->scaledColor);
  std::memcpy(saved->normal, ctx->currentNormal, sizeof saved->normal);
  std::memcpy(saved->texCoord, activeTexCoord(ctx), sizeof saved->texCoord);
}

void __glRestoreEvalAttributes(RenderingContext* ctx, const EvalSavedAttributes* saved) {
  ctx->currentIndex = saved->index;
  std::memcpy(ctx->currentScaledColor, saved->scaledColor, sizeof saved->scaledColor);
  std::memcpy(ctx->currentNormal, saved->normal, sizeof saved->normal);
  std::memcpy(activeTexCoord(ctx), saved->texCoord, sizeof saved->texCoord);
}

void __glEvalCoord1Core(RenderingContext* ctx, GLfloat u) {
  EvalSavedAttributes saved;
  __glKeepEvalAttributes(ctx, &saved);
  __glEvalMaps1(ctx, u);
  __glRestoreEvalAttributes(ctx, &saved);
}

void __glEvalCoord2Core(RenderingContext* ctx, GLfloat u, GLfloat v) {
  EvalSavedAttributes saved;
  __glKeepEvalAttributes(ctx, &saved);
  // A single point has no later row to be replayed in, so nothing is recorded.
  __glEvalMaps2(ctx, nullptr, u, v);
  __glRestoreEvalAttributes(ctx, &saved);
}
