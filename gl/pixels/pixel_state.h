// The pixel state's own routines and how the pixel maps are read.
#pragma once
#include "rendering_context.h"

void __glSetUpPixelState(RenderingContext* ctx);
void __glReleasePixelState(RenderingContext* ctx);
void __glAllocPixelMap(RenderingContext* ctx, GLenum map);
void __glBuildPixelConvTables(RenderingContext* ctx);
void __glChoosePixelProcs(RenderingContext* ctx);
void __glInstallPixelProcs(RenderingContext* ctx);

// A map whose table could not be had reads as one entry of 0.
inline int32_t __glPixelMapEntries(const PixelMap* m) { return m->mapSize > 0 && m->mapTable ? m->mapSize : 1; }
inline GLint __glPixelMapInteger(const PixelMap* m, int32_t k) {
  return m->mapSize > 0 && m->mapTable ? static_cast<const GLint*>(m->mapTable)[k] : 0;
}
inline GLfloat __glPixelMapFloat(const PixelMap* m, int32_t k) {
  return m->mapSize > 0 && m->mapTable ? static_cast<const GLfloat*>(m->mapTable)[k] : 0.0f;
}

// The span buffers a row runner uses for rows wider than its own: the
// context's scratch, grown when needed. Null (after GL_OUT_OF_MEMORY) when
// it cannot grow.
void* __glPixelScratch(RenderingContext* ctx, size_t bytes);
