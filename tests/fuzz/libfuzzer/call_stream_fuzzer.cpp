// The call-stream fuzzer's libFuzzer entry (scripts/fuzz.sh builds and runs
// it): every input is one call stream, decoded as the seeded replay of the
// test suite decodes its streams.
#include <cstdio>
#include <cstdlib>
#include "loader/loader.h"
#include "stream_runner.h"
#include "window_stand_ins.h"

namespace {
constexpr int kMaxCalls = 2000;

[[noreturn]] void abortOn(const std::string& what) {
  std::fprintf(stderr, "call stream: %s\n", what.c_str());
  std::abort();
}
void report(const std::string& what) { abortOn(what); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KORVEL_TEST", "1", 1);
  resetWindowStandIns();
  if (!loaderLoadDriver()) abortOn("the driver does not load");
  warmUpCallStreams(report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  runCallStream(data, size, kMaxCalls, report);
  return 0;
}
