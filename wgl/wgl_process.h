// Process-wide state of the window-system layer and the direct read of the
// thread's current context.
#pragma once
#include <cstdint>
#include "host/kernel.h"
#include "rendering_context.h"
#include "board_procs.h"
#include "context_record.h"
#include "drawables.h"

struct ThreadNode {
  ThreadNode* next;
};

extern HMODULE moduleHandle;
extern uint32_t isWindows9x;
extern DWORD contextTlsIndex;
extern DWORD threadNodeTlsIndex;
// Hidden: the entries read it with one load, not through the GOT.
extern uint32_t contextSlotOffset __attribute__((visibility("hidden")));
extern uint32_t threadNodeSlotOffset;
extern HostCriticalSection driverLock;
extern int32_t driverLockRefs;
extern ThreadNode threadList;            // sentinel
extern WglContextRecord contextListHead; // handle id 0, context = NullContext
extern RenderingContext* NullContext;
extern uint32_t driverDetached;
extern const BoardProcTable* BoardProcs;
extern ContextImports processImports;

// GL entries find the current context with one load from the thread block.
inline RenderingContext* __glGetCurrentContext() {
  return *reinterpret_cast<RenderingContext* const*>(hostThreadBlock + contextSlotOffset);
}

BOOL __wglProcessAttach(HMODULE module);
BOOL __wglProcessDetach();
BOOL attachThread(HMODULE module);
BOOL __wglThreadDetach();
RenderingContext* __wglGetCurrentContext();
void __wglSetCurrentContext(RenderingContext* ctx);

void __wglCreateDriverLock();
void __wglDeleteDriverLock();
void __wglEnterDriverLock();
void __wglLeaveDriverLock();

RenderingContext* __wglCreateContextRecord(const ContextImports* imports, const VisualConfig* visual);
int __wglFreeContextRecord(RenderingContext* ctx);
BOOL __wglCreateNullContext();

// Context-record list: every record after the head, then the NullContext.
void __wglDeleteAllContexts();
void __wglDeleteAllDrawables();

void __wglLinkThreadNode(ThreadNode* node);
void __wglUnlinkThreadNode(ThreadNode* node);
BOOL __wglFreeThreadNode(ThreadNode* node);
void __wglLinkContextRecord(WglContextRecord* record);
void __wglUnlinkContextRecord(WglContextRecord* record);
WglContextRecord* __wglFindContextRecord(uint32_t handle);
