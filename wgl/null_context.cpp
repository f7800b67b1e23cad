// Context records of the GL core and the NullContext that threads without a
// context hold.
#include <cstring>
#include "dispatch.h"
#include "memory_imports.h"
#include "wgl_process.h"

RenderingContext* NullContext;
WglContextRecord contextListHead;

RenderingContext* __wglCreateContextRecord(const ContextImports* imports, const VisualConfig* visual) {
  // There is no context to pass yet, hence the null first argument.
  auto* ctx = static_cast<RenderingContext*>(imports->allocZeroed(nullptr, 1, sizeof(RenderingContext)));
  if (!ctx) return nullptr;
  // The record keeps its own copy of the procedures, so __wglFreeContextRecord releases it with
  // the same set that allocated it.
  ctx->imports = *imports;
  ctx->visualConfig = *visual;
  ctx->destroyContextProc = __wglFreeContextRecord;
  return ctx;
}

int __wglFreeContextRecord(RenderingContext* ctx) {
  ctx->imports.freeMemory(ctx, ctx);
  return TRUE;
}

BOOL __wglCreateNullContext() {
  __wglEnterDriverLock();
  VisualConfig none{};
  RenderingContext* ctx = __wglCreateContextRecord(&processImports, &none);
  if (ctx) {
    ctx->dispatchTable = StubDispatchTable;
    NullContext = ctx;
    // Changes this context's copy only; processImports keeps its null owner.
    ctx->imports.ownerRecord = &contextListHead;
    contextListHead.context = ctx;
    // Starts the list afresh, so this must run before other records are linked to the head.
    contextListHead.prev = contextListHead.next = nullptr;
  }
  __wglLeaveDriverLock();
  return ctx != nullptr;
}
