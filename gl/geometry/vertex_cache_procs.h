// The vertex cache's entries, flushes and completion.
#pragma once
#include "rendering_context.h"

extern "C" void __glBeginCached(GLenum mode);
extern "C" void __glEndCached();
extern "C" void __glVertex2fvCached(const GLfloat* v);
extern "C" void __glVertex3fCached(GLfloat x, GLfloat y, GLfloat z);
extern "C" void __glVertex3fvCached(const GLfloat* v);
extern "C" void __glVertex4fvCached(const GLfloat* v);

void __glInitVertexCache(RenderingContext* ctx);
void __glChooseVertexCacheProcs(RenderingContext* ctx);
void __glEndCachedPrimitive(RenderingContext* ctx);
void __glCompleteCachedVertices(RenderingContext* ctx);
void __glFlushVertexCacheGeneric(RenderingContext* ctx, int32_t reason);
// The per-mode flushes, GL_POINTS .. GL_POLYGON.
extern const CacheFlushProc VertexCacheFlushTable[10];
