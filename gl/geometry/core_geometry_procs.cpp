// The geometry procedures every context starts with, before any board
// procedure replaces one of them.
#include "board/clip_code_frustum.h"
#include "board/point_transform_picks.h"
#include "empty_procs.h"
#include "gl/geometry/current_color.h"
#include "gl/geometry/matrix.h"
#include "gl/geometry/primitives.h"
#include "gl/geometry/vertex_path.h"
#include "gl/geometry/viewport.h"
#include "core_geometry_procs.h"

namespace {
int applyViewport(RenderingContext* ctx) {
  __glApplyViewport(ctx);
  return 1;
}
}  // namespace

void __glInstallCoreGeometryProcs(RenderingContext* ctx) {
  ctx->copyMatrix = __glMatrixCopy;
  ctx->invertMatrix = __glInvertMatrix;
  ctx->makeIdentity = __glMatrixIdentity;
  ctx->multiplyMatrix = __glMatrixMultiply;
  ctx->normalizeVector = __glNormalizeVector;
  ctx->updateInverseMatrix = __glUpdateInverse;
  ctx->chooseMatrixTransforms = __glBoardPickMatrixProcs;
  ctx->chooseInverseTransforms = __glBoardPickMatrixProcs2;
  ctx->matrixChangedProc = __glUpdateMatrixType;
  ctx->chooseVertexProcs = __glChooseVertexProcs;
  for (int i = 0; i < 10; ++i) ctx->beginProcs[i] = CoreBeginProcs[i];
  ctx->endProc = __glEndPoints;
  ctx->primitiveVertexProc = __glEmptyProc;
  ctx->clipPolygonProc = __glClipAndRenderPolygon;
  ctx->viewportChanged = applyViewport;
  ctx->scissorChanged = applyViewport;
  ctx->updateClipBox = __glUpdateClipBounds;
  ctx->colorApplyProc = __glApplyCurrentColor;
}
