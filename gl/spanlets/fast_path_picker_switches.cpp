// The rasterizer switches: a switch is on when its variable exists and its
// integer value (as atoi reads it) is not 0. They are read at the first
// validation that reaches the fast-path picker and never change afterwards;
// two threads validating at once both read the same values.
#include <cstdlib>
#include "fast_path_picker.h"
#include "host/kernel.h"

namespace {
FastPathSwitches switches;
uint8_t switchesRead;

void readSwitch(const char* name, uint8_t* value) {
  if (const char* text = HostGetEnvironmentVariable(name)) *value = std::atoi(text) != 0;
}
}  // namespace

void __glReadFastPathSwitches() {
  if (switchesRead) return;
  switchesRead = 1;
  readSwitch("__GL_DISABLE_FASTPATH", &switches.disableFastPath);
  readSwitch("__GL_NULL_TRIANGLE_RENDER", &switches.nullTriangleRender);
  readSwitch("__GL_NULL_TRIANGLE_FILL", &switches.nullTriangleFill);
  readSwitch("__GL_NULL_SPANLETS", &switches.nullSpanlets);
  readSwitch("__GL_GENERIC_STORE", &switches.genericStore);
  readSwitch("__GL_GENERIC_SETUP", &switches.genericSetup);
}

const FastPathSwitches& __glFastPathSwitches() { return switches; }
