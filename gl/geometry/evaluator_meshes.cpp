// glEvalMesh1 and glEvalMesh2: grids walked as points, line strips and quad
// strips. A two-dimensional mesh keeps the points of one row for the next,
// so each grid point is evaluated once.
#include <cstdint>
#include "dispatch.h"
#include "evaluators.h"

namespace {
DispatchSlots& slots(RenderingContext* ctx) { return ctx->executeTable->slots; }

GLfloat gridU1(const RenderingContext* ctx, GLint i) {
  return __glGridParameter(ctx->mapGrid1.u1, ctx->mapGrid1.u2, ctx->mapGrid1.n, i);
}
GLfloat gridU2(const RenderingContext* ctx, GLint i) {
  return __glGridParameter(ctx->mapGrid2.u1, ctx->mapGrid2.u2, ctx->mapGrid2.un, i);
}
GLfloat gridV2(const RenderingContext* ctx, GLint j) {
  return __glGridParameter(ctx->mapGrid2.v1, ctx->mapGrid2.v2, ctx->mapGrid2.vn, j);
}

// Grid indices are walked in 64 bits: a range may end at INT_MAX or start at
// INT_MIN, where a step of a GLint would overflow.
using GridIndex = int64_t;

// Runs a mesh with the current attributes kept and put back around it.
template <class Walk>
void keepingAttributes(RenderingContext* ctx, Walk walk) {
  EvalSavedAttributes saved;
  __glKeepEvalAttributes(ctx, &saved);
  walk();
  __glRestoreEvalAttributes(ctx, &saved);
}

void mesh1(RenderingContext* ctx, GLenum mode, GLint i1, GLint i2) {
  keepingAttributes(ctx, [&] {
    slots(ctx).glBegin(mode);
    for (GridIndex i = i1; i <= i2; ++i) __glEvalMaps1(ctx, gridU1(ctx, GLint(i)));
    slots(ctx).glEnd();
  });
}

// The points of the row being walked (u_i) and, as they are evaluated, those
// of the next row (u_i+1), which replace them; null when a row has more
// points than are kept.
class KeptRow {
 public:
  KeptRow(RenderingContext* ctx, GridIndex count) : ctx_(ctx) {
    if (count > 0 && count <= kEvalMeshRowPoints)
      points_ = static_cast<EvalMeshPoint*>(ctx->imports.allocMemory(ctx, sizeof(EvalMeshPoint) * size_t(count)));
  }
  ~KeptRow() {
    if (points_) ctx_->imports.freeMemory(ctx_, points_);
  }
  KeptRow(const KeptRow&) = delete;
  KeptRow& operator=(const KeptRow&) = delete;

  // Point (u, v) of the current row: replayed when kept, else evaluated.
  void emitCurrent(bool kept, GridIndex slot, GLfloat u, GLfloat v) {
    if (kept && points_) __glEmitEvalVertex(ctx_, &points_[slot]);
    else __glEvalMaps2(ctx_, nullptr, u, v);
  }
  // Point (u, v) of the next row: evaluated and kept for it.
  void emitNext(GridIndex slot, GLfloat u, GLfloat v) { __glEvalMaps2(ctx_, points_ ? &points_[slot] : nullptr, u, v); }

 private:
  RenderingContext* ctx_;
  EvalMeshPoint* points_ = nullptr;
};
}  // namespace

void __glEvalMesh1Points(RenderingContext* ctx, GLint i1, GLint i2) { mesh1(ctx, GL_POINTS, i1, i2); }
void __glEvalMesh1Lines(RenderingContext* ctx, GLint i1, GLint i2) { mesh1(ctx, GL_LINE_STRIP, i1, i2); }

void __glEvalMesh2Points(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
  keepingAttributes(ctx, [&] {
    slots(ctx).glBegin(GL_POINTS);
    for (GridIndex i = i1; i <= i2; ++i)
      for (GridIndex j = j1; j <= j2; ++j) __glEvalMaps2(ctx, nullptr, gridU2(ctx, GLint(i)), gridV2(ctx, GLint(j)));
    slots(ctx).glEnd();
  });
}

void __glEvalMesh2Fill(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
  if (i1 >= i2 || j1 > j2) return;
  keepingAttributes(ctx, [&] {
    KeptRow row(ctx, GridIndex(j2) - j1 + 1);
    for (GLint i = i1; i < i2; ++i) {
      const GLfloat u = gridU2(ctx, i), uNext = gridU2(ctx, i + 1);
      slots(ctx).glBegin(GL_QUAD_STRIP);
      for (GridIndex j = j1; j <= j2; ++j) {
        const GLfloat v = gridV2(ctx, GLint(j));
        row.emitCurrent(i > i1, j - j1, u, v);
        row.emitNext(j - j1, uNext, v);
      }
      slots(ctx).glEnd();
    }
  });
}

void __glEvalMesh2Lines(RenderingContext* ctx, GLint i1, GLint i2, GLint j1, GLint j2) {
  if (i1 > i2 || j1 > j2) return;
  keepingAttributes(ctx, [&] {
    KeptRow row(ctx, GridIndex(j2) - j1 + 1);
    for (GLint i = i1; i < i2; ++i) {
      const GLfloat u = gridU2(ctx, i), uNext = gridU2(ctx, i + 1);
      for (GridIndex j = j1; j <= j2; ++j) {
        slots(ctx).glBegin(GL_LINE_STRIP);
        if (j < j2) row.emitCurrent(i > i1, j + 1 - j1, u, gridV2(ctx, GLint(j + 1)));
        row.emitCurrent(i > i1, j - j1, u, gridV2(ctx, GLint(j)));
        row.emitNext(j - j1, uNext, gridV2(ctx, GLint(j)));
        slots(ctx).glEnd();
      }
    }
    // The last column, from the top down, from the points its row kept.
    slots(ctx).glBegin(GL_LINE_STRIP);
    for (GridIndex j = j2; j >= j1; --j) row.emitCurrent(i2 > i1, j - j1, gridU2(ctx, i2), gridV2(ctx, GLint(j)));
    slots(ctx).glEnd();
  });
}
