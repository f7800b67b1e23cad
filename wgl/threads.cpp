// Thread registration and the thread's current context.
#include "context_entries.h"
#include "dispatch.h"
#include "error_log.h"
#include "memory_imports.h"
#include "wgl_process.h"

// The ring ends at this sentinel, not at null, so walks compare against its address.
ThreadNode threadList = {&threadList};

void __wglLinkThreadNode(ThreadNode* node) {
  __wglEnterDriverLock();
  node->next = threadList.next;
  threadList.next = node;
  __wglLeaveDriverLock();
}

// Searches for the predecessor, since nodes link forward only. A node that is not in the ring
// leaves it unchanged. The memory stays with the caller.
void __wglUnlinkThreadNode(ThreadNode* node) {
  __wglEnterDriverLock();
  for (ThreadNode* p = &threadList; p->next != &threadList; p = p->next) {
    if (p->next == node) {
      p->next = node->next;
      break;
    }
  }
  __wglLeaveDriverLock();
}

void __wglSetCurrentContext(RenderingContext* ctx) { HostTlsSetValue(contextTlsIndex, ctx); }

// Registers the calling thread: links a node, remembers it in the thread's slot and gives the
// thread a context to read.
BOOL attachThread(HMODULE) {
  auto* node = static_cast<ThreadNode*>(__wglDrawableCalloc(1, sizeof(ThreadNode)));
  if (!node) {
    __wglReportSystemError("attachThread", 8);
    return FALSE;
  }
  __wglLinkThreadNode(node);
  HostTlsSetValue(threadNodeTlsIndex, node);
  // A context already set is kept. Otherwise NullContext fills the slot, so that GL entries, which
  // load it unchecked, have something to dereference.
  if (!HostTlsGetValue(contextTlsIndex)) {
    __wglSetCurrentContext(NullContext);
    __wglInstallStubDispatch();
  }
  DWORD id = HostGetCurrentThreadId();
  // By now the node is linked and stored in its slot, so the ordinary thread detach can undo the
  // registration.
  if (BoardProcs->threadAttach && !BoardProcs->threadAttach(id)) {
    __wglThreadDetach();
    return FALSE;
  }
  if (BoardProcs->displayChanged) BoardProcs->displayChanged();
  return TRUE;
}

// The context is released first, while the thread is still registered. A thread without a node
// passes through harmlessly.
BOOL __wglThreadDetach() {
  __wglReleaseDyingThreadContext();
  auto* node = static_cast<ThreadNode*>(HostTlsGetValue(threadNodeTlsIndex));
  if (node) {
    __wglUnlinkThreadNode(node);
    __wglDrawableFree(node);
  }
  HostTlsSetValue(threadNodeTlsIndex, nullptr);
  return TRUE;
}

// Used at process detach on nodes already unlinked. The slot writes affect the calling thread, not
// the thread the node was made for.
BOOL __wglFreeThreadNode(ThreadNode* node) {
  __wglSetCurrentContext(nullptr);
  if (BoardProcs->displayChanged) BoardProcs->displayChanged();
  if (BoardProcs->threadDetach && !BoardProcs->threadDetach(HostGetCurrentThreadId())) return FALSE;
  __wglDrawableFree(node);
  HostTlsSetValue(threadNodeTlsIndex, nullptr);
  return TRUE;
}

// The slow counterpart of __glGetCurrentContext. It can still return null when the late attach
// fails for want of memory.
RenderingContext* __wglGetCurrentContext() {
  auto* ctx = static_cast<RenderingContext*>(HostTlsGetValue(contextTlsIndex));
  if (!ctx) {
    // A thread that existed before the library was loaded had no attach.
    attachThread(moduleHandle);
    ctx = static_cast<RenderingContext*>(HostTlsGetValue(contextTlsIndex));
  }
  return ctx;
}
