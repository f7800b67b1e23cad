// The texture and list name spaces as the defaults keep them before those
// parts are in the driver: a reference count and no names. Only the defaults
// of the two name-space families may look inside.
#pragma once
#include "rendering_context.h"

namespace counted_stand_in {
struct CountedRecord {
  int32_t refCount;
};

template <class T>
T* make(RenderingContext* ctx) {
  auto* r = static_cast<CountedRecord*>(ctx->imports.allocZeroed(ctx, 1, sizeof(CountedRecord)));
  if (r) r->refCount = 1;
  return reinterpret_cast<T*>(r);
}

template <class T>
void drop(RenderingContext* ctx, T*& record) {
  auto* r = reinterpret_cast<CountedRecord*>(record);
  record = nullptr;
  if (r && --r->refCount <= 0) ctx->imports.freeMemory(ctx, r);
}

template <class T>
T* take(T* record) {
  if (record) ++reinterpret_cast<CountedRecord*>(record)->refCount;
  return record;
}
}  // namespace counted_stand_in
