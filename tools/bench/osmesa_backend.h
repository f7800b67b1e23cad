// Mesa's software renderer through OSMesa (llvmpipe), the peer the benchmark
// compares with. The library is opened at run time, its symbols kept to
// itself, and every GL command is reached through OSMesaGetProcAddress, so
// this program also builds and runs where OSMesa is not installed.
#pragma once
#include <dlfcn.h>
#include <cstdint>
#include <cstdio>
#include <vector>
#include "gl_api.h"
#include "workloads.h"

namespace bench {

class OsmesaBackend {
 public:
  // A context with the given depth bits drawing into a kWidth x kHeight
  // buffer of 32-bit BGRA or 16-bit 5:6:5 pixels.
  bool open(int bits, int depthBits, GlApi* api) {
    library_ = dlopen("libOSMesa.so.8", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!library_) library_ = dlopen("libOSMesa.so", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!library_) return fail("libOSMesa is not installed (Debian package libosmesa6-dev)");
    auto create = reinterpret_cast<void* (*)(GLenum, GLint, GLint, GLint, void*)>(
        dlsym(library_, "OSMesaCreateContextExt"));
    auto makeCurrent = reinterpret_cast<GLboolean (*)(void*, void*, GLenum, GLsizei, GLsizei)>(
        dlsym(library_, "OSMesaMakeCurrent"));
    getProcAddress_ = reinterpret_cast<void* (*)(const char*)>(dlsym(library_, "OSMesaGetProcAddress"));
    destroy_ = reinterpret_cast<void (*)(void*)>(dlsym(library_, "OSMesaDestroyContext"));
    if (!create || !makeCurrent || !getProcAddress_ || !destroy_) return fail("libOSMesa lacks its entry points");
    const GLenum format = bits == 16 ? kRgb565 : kBgra;
    const GLenum type = bits == 16 ? kUnsignedShort565 : GL_UNSIGNED_BYTE;
    pixels_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    context_ = create(format, depthBits, 0, 0, nullptr);
    if (!context_ || !makeCurrent(context_, pixels_.data(), type, kWidth, kHeight))
      return fail("no OSMesa context");
    if (!bindGlApi(api, getProcAddress_)) return fail("OSMesa lacks a GL command");
    return true;
  }

  const void* pixels() const { return pixels_.data(); }

  ~OsmesaBackend() {
    if (context_) destroy_(context_);
  }

 private:
  static constexpr GLenum kBgra = 0x1;
  static constexpr GLenum kRgb565 = 0x5;
  static constexpr GLenum kUnsignedShort565 = 0x8363;

  static bool fail(const char* why) {
    std::fprintf(stderr, "fill_benchmark: %s\n", why);
    return false;
  }

  void* library_ = nullptr;
  void* context_ = nullptr;
  void* (*getProcAddress_)(const char*) = nullptr;
  void (*destroy_)(void*) = nullptr;
  std::vector<uint32_t> pixels_;
};

}  // namespace bench
