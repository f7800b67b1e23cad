// Display-list names, until display lists are in the driver:
// __glInitListNameSpace, __glReleaseListNameSpace and __glShareListNameSpace.
// The list name space and the shared list record are counted records that
// hold no lists.
#include "context_hooks.h"
#include "counted_stand_in.h"
#include "weak_default.h"
#include "wgl_process.h"

WEAK_DEFAULT_DEFINITION(void, __glInitListNameSpace, (RenderingContext* ctx)) {
  ctx->listIndex = 0;
  if (!ctx->listShared) ctx->listShared = counted_stand_in::make<ListSharedRecord>(ctx);
  if (!ctx->listNames) ctx->listNames = counted_stand_in::make<NameSpace>(ctx);
}

WEAK_DEFAULT_DEFINITION(void, __glReleaseListNameSpace, (RenderingContext* ctx)) {
  counted_stand_in::drop(ctx, ctx->listNames);
  counted_stand_in::drop(ctx, ctx->listShared);
  if (ctx->listArena && ctx->arenaDestroy) ctx->arenaDestroy(ctx->listArena);
  ctx->listArena = nullptr;
}

WEAK_DEFAULT_DEFINITION(void, __glShareListNameSpace, (RenderingContext* taker, RenderingContext* giver)) {
  __glReleaseListNameSpace(taker);
  taker->listShared = counted_stand_in::take(giver->listShared);
  taker->listNames = counted_stand_in::take(giver->listNames);
}
