// The per-context record every GL entry reaches through the thread's slot.
// It is built from regions, in order; each region's fields are reached by
// name straight from the context (ctx->beginState), and no code depends on
// byte offsets.
#pragma once
#include <cstdint>
#include "context_imports.h"
#include "dispatch_table.h"
#include "visual_config.h"

struct RenderingContext;

using ContextProc = void (*)(RenderingContext* ctx);
using ContextBoolProc = int (*)(RenderingContext* ctx);
using ErrorHookProc = void (*)(RenderingContext* ctx, GLenum code);

struct ContextImportsRegion {
  ContextImports imports;
};

struct ContextExportsRegion {
  int (*destroyContextProc)(RenderingContext* ctx);
  int (*releaseCurrentProc)(RenderingContext* ctx);
  int (*makeCurrentProc)(RenderingContext* ctx);
  int (*shareListsProc)(RenderingContext* taker, RenderingContext* giver);
  uint8_t (*copyStateProc)(RenderingContext* dst, RenderingContext* src, GLbitfield mask);
  ContextProc onSwapped;
  ContextProc onResized;
  ContextProc onWindowDestroyed;
  ContextDispatchTable* (*getDispatchTable)(RenderingContext* ctx);
  ContextProc reservedHook1;
  ContextProc reservedHook2;
  uint32_t contextFlags;   // 0x1 first validation done, 0x2 buffers and board procedures installed
};

struct ContextStatusRegion {
  int32_t beginState;      // 0 outside glBegin/glEnd, 1 inside, 2 validation pending
  GLenum renderMode;
  GLenum errorCode;        // first GL error since the last glGetError
};

struct ContextVisualRegion {
  VisualConfig visualConfig;
};

struct ContextDispatchRegion {
  ContextDispatchTable* executeTable;   // the immediate table in use
  ContextDispatchTable listCompileTable;
  ContextDispatchTable dispatchTable;   // the table the loader and the trampolines call
  ContextDispatchTable savedImmediateTable;
};

struct ContextDirtyRegion {
  uint32_t dirtyBits2;
  uint32_t dirtyBits;
};

struct ContextProcedureSlotsRegion {
  ContextProc flushProc;
  ContextProc finishForSwapProc;
  ErrorHookProc errorHook;
  ContextProc finishProc;
  ContextProc validateProc;
};

struct ContextMarkerRegion {
  // 0x8080FF and the record, present only while make-current runs.
  uint32_t ownerMarker;
  WglContextRecord* ownerMarkerRecord;
};

struct RenderingContext : ContextImportsRegion,
                          ContextExportsRegion,
                          ContextStatusRegion,
                          ContextVisualRegion,
                          ContextDispatchRegion,
                          ContextDirtyRegion,
                          ContextProcedureSlotsRegion,
                          ContextMarkerRegion {};
