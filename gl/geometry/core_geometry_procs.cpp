// The geometry procedures every context starts with, before any board
// procedure replaces one of them.
#include "board/clip_code_frustum.h"
#include "board/point_transform_picks.h"
#include "empty_procs.h"
#include "gl/geometry/current_color.h"
#include "gl/geometry/evaluators.h"
#include "gl/geometry/matrix.h"
#include "gl/geometry/primitives.h"
#include "gl/geometry/raster_position.h"
#include "gl/geometry/vertex_path.h"
#include "gl/geometry/viewport.h"
#include "gl/raster/frame_buffers.h"
#include "core_geometry_procs.h"

namespace {
// The drawable's buffers follow its geometry first, then the window transform.
int rebindAndApplyViewport(RenderingContext* ctx) {
  // Only the result of the buffer step is returned; the viewport is applied whatever that result
  // is.
  const int rebound = __glResizeAncillaryBuffers(ctx);
  __glApplyViewport(ctx);
  return rebound;
}
}  // namespace

// Fills in defaults that later choosers overwrite, so running it again on a live context would
// undo their choices until they run once more.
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
  // Ten entries, as many as OpenGL has primitive modes from GL_POINTS (0) to GL_POLYGON (9).
  for (int i = 0; i < 10; ++i) ctx->beginProcs[i] = CoreBeginProcs[i];
  ctx->endProc = __glEndPoints;
  ctx->primitiveVertexProc = __glEmptyProc;
  ctx->clipPolygonProc = __glClipAndRenderPolygon;
  // A scissor change shares this procedure, so it too goes through the buffers and the window
  // transform.
  ctx->viewportChanged = rebindAndApplyViewport;
  ctx->scissorChanged = rebindAndApplyViewport;
  ctx->updateClipBox = __glUpdateClipBounds;
  // Suits an unlit RGBA context; __glChooseColorEntries replaces it for colour index, lighting or
  // colour material.
  ctx->colorApplyProc = __glApplyCurrentColor;
  ctx->rasterPos2Proc = __glSetRasterPos2;
  ctx->rasterPos3Proc = __glSetRasterPos3;
  ctx->rasterPos4Proc = __glSetRasterPos4;
  ctx->rectProc = __glRectAsQuad;
  // Despite the member names, glEvalCoord and glEvalPoint call these two, with the parameters of a
  // single point.
  ctx->evalMesh1Proc = __glEvalCoord1Core;
  ctx->evalMesh2Proc = __glEvalCoord2Core;
}
