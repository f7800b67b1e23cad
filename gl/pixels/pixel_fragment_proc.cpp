// The fragment proc of pixel rectangles while texture unit 0 is textured or
// fog is on: texturing at unit 0's raster coordinates, fog at the raster
// distance, then the fragment store. A step whose procedure the context does
// not have is skipped.
#include "frame_span_procs.h"

void __glPixelFragmentProc(ColorBuffer* buffer, const Fragment* fragment) {
  RenderingContext* ctx = buffer->header.context;
  Fragment f = *fragment;
  const VertexRecord& raster = ctx->rasterPos;
  // Unit 0 whatever the active unit: it is the unit the picker found textured.
  if (ctx->textureActive[0] && ctx->textureFragmentProc) {
    const GLfloat* st = raster.texCoords[0];
    const GLfloat k = st[3] != 0.0f ? 1.0f / st[3] : 0.0f;
    ctx->textureFragmentProc(ctx, f.color, st[0] * k, st[1] * k, 1.0f);
  }
  if ((ctx->enables & EnableFog) && ctx->fogFragmentProc) ctx->fogFragmentProc(ctx, &f, raster.eyeCoords[2]);
  if (ctx->storeFragment) ctx->storeFragment(buffer, &f);
}
