#include <dlfcn.h>
#include <string>
#include "host/kernel.h"

// Module names are the platform's ("opengl32"); the library file is lib<name>.so.
extern "C" HMODULE HostGetModuleHandle(const char* name) {
  if (!name) return static_cast<HMODULE>(dlopen(nullptr, RTLD_NOW));
  std::string file = std::string("lib") + name + ".so";
  return static_cast<HMODULE>(dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD));
}

extern "C" void* HostGetProcAddress(HMODULE module, const char* name) {
  return module ? dlsym(module, name) : nullptr;
}
