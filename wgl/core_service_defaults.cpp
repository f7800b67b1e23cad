// The texture and display-list services as context creation, list
// sharing and destruction need them before those parts are in the driver:
// the name spaces are reference-counted records that hold no names yet.
#include "context_hooks.h"
#include "wgl_process.h"

// Keeps the texture and list name spaces as bare reference counts, enough for contexts to be
// created, shared and destroyed. Set-up makes a record with a count of 1, sharing drops the
// taker's record and raises the count of the giver's, and release frees a record when its last
// holder lets go. The definitions are weak, so a strong one of the same name replaces them at link
// time. The counts are plain integers, so calls that touch one record must not overlap.
#define WEAK __attribute__((weak))

namespace {
struct CountedRecord {
  int32_t refCount;
};

// The result is typed T but has room only for the count, so no field of T may be read through it.
// A failed allocation gives null, which the other helpers accept.
template <class T>
T* newCounted(RenderingContext* ctx) {
  auto* r = static_cast<CountedRecord*>(ctx->imports.allocZeroed(ctx, 1, sizeof(CountedRecord)));
  if (r) r->refCount = 1;
  return reinterpret_cast<T*>(r);
}

template <class T>
void dropCounted(RenderingContext* ctx, T*& record) {
  auto* r = reinterpret_cast<CountedRecord*>(record);
  // The holder's pointer is cleared first, so a second drop does nothing. With two holders the
  // count goes 2, 1, 0 and the memory is freed at the second drop.
  record = nullptr;
  if (r && --r->refCount <= 0) ctx->imports.freeMemory(ctx, r);
}

template <class T>
T* takeCounted(T* record) {
  if (record) ++reinterpret_cast<CountedRecord*>(record)->refCount;
  return record;
}
}  // namespace

WEAK void __glSetUpTextureState(RenderingContext* ctx) {
  if (BoardProcs->initTextureManager) BoardProcs->initTextureManager(ctx);
  ctx->textureTargetCount = 4;
  // The largest level has an edge of 2^(levels - 1): 12 levels give 1 << 11 = 2048. At least one
  // level is needed.
  ctx->maxTextureSize = 1 << (ctx->maxTextureLevels - 1);
  ctx->textureNames = newCounted<NameSpace>(ctx);
}

WEAK void __glResetTextureState(RenderingContext* ctx) {
  for (auto& unit : ctx->currentTexCoord) unit[0] = unit[1] = unit[2] = 0.0f, unit[3] = 1.0f;
}

WEAK void __glReleaseTextureState(RenderingContext* ctx) { dropCounted(ctx, ctx->textureNames); }

WEAK NameSpace* __glShareTextureNamespace(RenderingContext* taker, RenderingContext* giver) {
  // Dropping clears the taker's field, so taker and giver must be different contexts.
  dropCounted(taker, taker->textureNames);
  taker->textureNames = takeCounted(giver->textureNames);
  return taker->textureNames;
}

WEAK void __glShareTextureManager(RenderingContext*, RenderingContext*) {}
WEAK void __glEvictTexturesForDisplayChange(RenderingContext*) {}

WEAK void __glInitListNameSpace(RenderingContext* ctx) {
  ctx->listIndex = 0;
  // Records already present are kept, so a repeated call does not lose a shared one.
  if (!ctx->listShared) ctx->listShared = newCounted<ListSharedRecord>(ctx);
  if (!ctx->listNames) ctx->listNames = newCounted<NameSpace>(ctx);
}

WEAK void __glReleaseListNameSpace(RenderingContext* ctx) {
  dropCounted(ctx, ctx->listNames);
  dropCounted(ctx, ctx->listShared);
  if (ctx->listArena && ctx->arenaDestroy) ctx->arenaDestroy(ctx->listArena);
  ctx->listArena = nullptr;
}

WEAK void __glShareListNameSpace(RenderingContext* taker, RenderingContext* giver) {
  __glReleaseListNameSpace(taker);
  taker->listShared = takeCounted(giver->listShared);
  taker->listNames = takeCounted(giver->listNames);
}
