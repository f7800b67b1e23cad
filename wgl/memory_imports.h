// Memory of the window-system layer and the ContextImports procedures.
#pragma once
#include <cstddef>
#include "context_imports.h"

void* __wglDrawableAlloc(size_t bytes);
void* __wglDrawableCalloc(size_t count, size_t elementBytes);
// A null result for a nonzero size means failure, and the caller still owns the old block.
void* __wglDrawableRealloc(void* block, size_t newBytes);
void __wglDrawableFree(void* block);

// The context argument goes unused, so null will do, as when the context record itself is being
// allocated.
void* __wglImportAlloc(RenderingContext* ctx, size_t bytes);
void* __wglImportCalloc(RenderingContext* ctx, size_t count, size_t elementBytes);
void* __wglImportRealloc(RenderingContext* ctx, void* block, size_t newBytes);
void __wglImportFree(RenderingContext* ctx, void* block);
DrawableBuffers* __wglImportGetDrawable(RenderingContext* ctx);
