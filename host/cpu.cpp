/*
 * Answers processor identification queries from the real CPU unless a test has stored a
 * non-negative override; -1 lets the processor's own answer through.
 */
#include <atomic>
#include <cpuid.h>
#include "host/kernel.h"
#include "host/test_hooks.h"

namespace {
std::atomic<long long> featureOverride{-1};
std::atomic<int> identificationOverride{-1};
}  // namespace

extern "C" BOOL HostCpuHasIdentification() {
  int o = identificationOverride.load();
  if (o >= 0) return o != 0;
  return __get_cpuid_max(0, nullptr) > 0;  // x86-64 always has the instruction
}

extern "C" void HostCpuId(DWORD leaf, DWORD regs[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, 0, a, b, c, d);
  long long o = featureOverride.load();
  // Only EDX of leaf 1 is replaced, by the override's low 32 bits; the other registers stay real.
  if (leaf == 1 && o >= 0) d = static_cast<unsigned>(o);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

extern "C" void HostTestSetCpuFeatureWord(long long edx) { featureOverride.store(edx); }
extern "C" void HostTestSetCpuHasIdentification(int has) { identificationOverride.store(has); }
