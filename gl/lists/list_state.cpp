// The list state of a context: its list name space and the record that marks
// the group of contexts sharing it.
#include "compile_arena.h"
#include "context_hooks.h"
#include "gl_error.h"
#include "name_space.h"

struct ListSharedRecord {
  int32_t refCount;
};

namespace {
ListSharedRecord* newSharedRecord(RenderingContext* ctx) {
  auto* r = static_cast<ListSharedRecord*>(ctx->listAllocMemory(ctx, sizeof(ListSharedRecord)));
  if (!r) {
    __glSetError(GL_OUT_OF_MEMORY);
    return nullptr;
  }
  r->refCount = 1;
  return r;
}

// Gives up the context's use of the shared lists; the arena stays.
void dropSharedLists(RenderingContext* ctx) {
  __glDropNameSpace(ctx, &ctx->listNames);
  if (ListSharedRecord* r = ctx->listShared) {
    if (__atomic_sub_fetch(&r->refCount, 1, __ATOMIC_ACQ_REL) == 0) ctx->listFreeMemory(ctx, r);
  }
  ctx->listShared = nullptr;
}
}  // namespace

void __glInitListNameSpace(RenderingContext* ctx) {
  ctx->listNesting = 0;
  ctx->listIndex = 0;
  ctx->listAllocMemory = ctx->imports.allocMemory;
  ctx->listReallocMemory = ctx->imports.reallocMemory;
  ctx->listFreeMemory = ctx->imports.freeMemory;
  if (!ctx->listShared) ctx->listShared = newSharedRecord(ctx);
  if (!ctx->listNames) ctx->listNames = __glNewNameSpace(ctx, 0);
}

// The taker keeps its arena and any list it is compiling: that list goes into
// the shared name space at its glEndList.
void __glShareListNameSpace(RenderingContext* taker, RenderingContext* giver) {
  dropSharedLists(taker);
  taker->listShared = giver->listShared;
  taker->listNames = giver->listNames;
  if (taker->listShared) __atomic_add_fetch(&taker->listShared->refCount, 1, __ATOMIC_RELAXED);
  if (taker->listNames) __glRetainNameSpace(taker->listNames);
}

void __glReleaseListNameSpace(RenderingContext* ctx) {
  // A list still open gives back what its ops own.
  if (ctx->listIndex) __glDiscardListOps(ctx);
  dropSharedLists(ctx);
  if (ctx->listArena && ctx->arenaDestroy) ctx->arenaDestroy(ctx->listArena);
  ctx->listArena = nullptr;
}
