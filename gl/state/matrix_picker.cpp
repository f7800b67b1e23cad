// The matrix stack procedures of the current matrix mode.
#include "neighbour_procs.h"
#include "validation.h"

// The choice holds only for the matrix mode at the time of the call, so this must run again after
// matrixMode changes.
void __glChooseMatrixProcs(RenderingContext* ctx) {
  switch (ctx->matrixMode) {
    case GL_MODELVIEW:
      ctx->pushMatrixProc = __glPushModelView;
      ctx->popMatrixProc = __glPopModelView;
      ctx->loadIdentityProc = __glLoadModelView;
      break;
    case GL_PROJECTION:
      ctx->pushMatrixProc = __glPushProjection;
      ctx->popMatrixProc = __glPopProjection;
      ctx->loadIdentityProc = __glLoadProjection;
      break;
    case GL_TEXTURE:
      ctx->pushMatrixProc = __glPushTexture;
      ctx->popMatrixProc = __glPopTexture;
      ctx->loadIdentityProc = __glLoadTexture;
      break;
    // Another mode value leaves the three pointers as they were.
    default:
      break;
  }
}
