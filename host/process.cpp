/*
 * Process exit, sleep and debugger output. While a test hook is set, exit and sleep go to the hook
 * instead; debugger text is collected under a lock for tests to read.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include "host/kernel.h"
#include "host/test_hooks.h"

namespace {
std::atomic<HostExitHook> exitHook{nullptr};
std::atomic<HostSleepHook> sleepHook{nullptr};
std::mutex debugLock;
std::string debugOutput;
}  // namespace

extern "C" void HostExitProcess(UINT code) {
  // One load serves both the test and the call, so clearing the hook meanwhile cannot leave a null
  // call. With a hook set, this function returns to its caller.
  if (auto h = exitHook.load()) {
    h(code);
    return;
  }
  // Static destructors and atexit handlers do not run.
  _exit(static_cast<int>(code));
}

extern "C" void HostSleep(DWORD ms) {
  if (auto h = sleepHook.load()) {
    h(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

extern "C" void HostOutputDebugString(const char* text) {
  std::lock_guard<std::mutex> g(debugLock);
  debugOutput += text;
  if (std::getenv("KORVEL_DEBUG_STDERR")) {
    std::fputs(text, stderr);
  }
}

extern "C" void HostTestSetExitHook(HostExitHook hook) { exitHook.store(hook); }
extern "C" void HostTestSetSleepHook(HostSleepHook hook) { sleepHook.store(hook); }

std::string HostTestDebugOutput() {
  std::lock_guard<std::mutex> g(debugLock);
  return debugOutput;
}

void HostTestClearDebugOutput() {
  std::lock_guard<std::mutex> g(debugLock);
  debugOutput.clear();
}
