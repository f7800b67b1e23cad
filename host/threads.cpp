/*
 * Gives threads an id, a last-error value of their own and a joinable handle. Registered notices
 * run around the procedure of threads started here.
 */
#include <atomic>
#include <mutex>
#include <thread>
#include "host/kernel.h"

namespace {
std::atomic<DWORD> nextThreadId{0x100};
thread_local DWORD threadId;
thread_local DWORD lastError;
std::atomic<HostThreadNotice> attachNotice{nullptr};
std::atomic<HostThreadNotice> detachNotice{nullptr};

struct HostThread {
  std::thread thread;
  DWORD result = 0;
};
}  // namespace

extern "C" DWORD HostGetCurrentThreadId() {
  // Zero means not assigned yet; ids run 0x100, 0x104 and so on.
  if (!threadId) threadId = nextThreadId.fetch_add(4);
  return threadId;
}

extern "C" DWORD HostGetLastError() { return lastError; }
extern "C" void HostSetLastError(DWORD code) { lastError = code; }

extern "C" void HostRegisterThreadNotices(HostThreadNotice attach, HostThreadNotice detach) {
  attachNotice.store(attach);
  detachNotice.store(detach);
}

extern "C" HANDLE HostCreateThread(HostThreadProc proc, void* arg) {
  auto* t = new HostThread;
  t->thread = std::thread([t, proc, arg] {
    // Runs on the new thread, so the notice sees that thread's own thread-local data.
    if (auto a = attachNotice.load()) a();
    t->result = proc(arg);
    if (auto d = detachNotice.load()) d();
  });
  return t;
}

extern "C" DWORD HostWaitThread(HANDLE handle) {
  auto* t = static_cast<HostThread*>(handle);
  // The join makes the result complete before it is read. The handle is freed here, so wait on it
  // once only.
  t->thread.join();
  DWORD r = t->result;
  delete t;
  return r;
}
