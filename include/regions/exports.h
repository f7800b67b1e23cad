#pragma once
#include "context_types.h"
#include "dispatch_table.h"

// Deferred drawable notices get the record's notifyFlags as they were
// before the drawable lock cleared them.
using DrawableNoticeProc = void (*)(RenderingContext* ctx, uint32_t notifyFlags);

struct ContextExportsRegion {
  int (*destroyContextProc)(RenderingContext* ctx);
  int (*releaseCurrentProc)(RenderingContext* ctx);
  int (*makeCurrentProc)(RenderingContext* ctx);
  int (*shareListsProc)(RenderingContext* taker, RenderingContext* giver);
  uint8_t (*copyStateProc)(RenderingContext* dst, RenderingContext* src, GLbitfield mask);
  DrawableNoticeProc onSwapped;
  DrawableNoticeProc onResized;
  DrawableNoticeProc onWindowDestroyed;
  ContextDispatchTable* (*getDispatchTable)(RenderingContext* ctx);
  ContextProc reservedHook1;
  ContextProc reservedHook2;
  uint32_t contextFlags;   // 0x1 first validation done, 0x2 buffers and board procedures installed
};
