// The eight words the window-system layer hands to every RenderingContext.
#pragma once
#include <cstddef>

struct RenderingContext;
struct DrawableBuffers;
struct WglContextRecord;

struct ContextImports {
  // Each procedure takes the context first, so the DrawableBuffers allocators of the same names,
  // which have no context parameter, do not fit these members without an adapter.
  void* (*allocMemory)(RenderingContext* ctx, size_t bytes);
  void* (*allocZeroed)(RenderingContext* ctx, size_t count, size_t elementBytes);
  void* (*reallocMemory)(RenderingContext* ctx, void* block, size_t newBytes);
  void (*freeMemory)(RenderingContext* ctx, void* block);
  void (*logWarning)(RenderingContext* ctx, const char* text);
  void (*fatalError)(RenderingContext* ctx, const char* text);
  DrawableBuffers* (*getDrawable)(RenderingContext* ctx);
  // The only data word; the other seven are procedures.
  WglContextRecord* ownerRecord;
};
