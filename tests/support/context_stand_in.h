// For unit tests over the static copy of the driver: a zeroed context made
// current on this thread, reached by the driver's direct read.
#pragma once
#include <cstdlib>
#include "host/kernel.h"
#include "wgl_process.h"

struct ContextStandIn {
  RenderingContext* ctx;
  WglContextRecord record{};
  DWORD index;
  ContextStandIn() {
    ctx = static_cast<RenderingContext*>(std::calloc(1, sizeof(RenderingContext)));
    ctx->imports.ownerRecord = &record;
    index = HostTlsAlloc();
    contextTlsIndex = index;
    contextSlotOffset = HostThreadBlockSlotBase() + sizeof(void*) * index;
    HostTlsSetValue(index, ctx);
    NullContext = nullptr;
  }
  ~ContextStandIn() {
    HostTlsSetValue(index, nullptr);
    HostTlsFree(index);
    std::free(ctx);
  }
  ContextStandIn(const ContextStandIn&) = delete;
  ContextStandIn& operator=(const ContextStandIn&) = delete;
};
