// Triangle fill benchmark: fixed workloads drawn through the system library's
// stand-in into a 1024 x 768 memory DC (the software path). For each workload
// it prints the median of several runs in Mpixels/s and Mtriangles/s and the
// triangle fill that served it.
//
//   fill_benchmark [--workload NAME] [--runs N] [--bits 32|16] [--list]
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include "loader/loader.h"
#include "rendering_context.h"
#if __has_include("host/gdi.h")
#include "host/gdi.h"
#define FILL_BENCHMARK_HAS_MEMORY_DCS 1
#endif

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct BenchVertex {
  float x, y, z;
  float r, g, b, a;
};

struct Workload {
  const char* name;
  const char* description;
  bool blend;
  std::vector<BenchVertex> vertices;   // three per triangle
  double pixels;                       // covered area of one run
};

// Window depth w in object z under glOrtho(..., -1, 1).
float objectZ(double windowZ) { return static_cast<float>(1.0 - 2.0 * windowZ); }

// Full-screen quads, each repeat nearer than the one before, so that every
// fragment passes GL_LESS.
Workload fullScreenQuads(const char* name, const char* description, bool blend) {
  Workload w{name, description, blend, {}, 0};
  const int repeats = 16;
  for (int i = 0; i < repeats; ++i) {
    float z = objectZ(0.9 - 0.8 * i / repeats);
    float alpha = blend ? 0.5f : 1.0f;
    BenchVertex v[4] = {{0, 0, z, 1, 0, 0, alpha},
                        {kWidth, 0, z, 0, 1, 0, alpha},
                        {kWidth, kHeight, z, 0, 0, 1, alpha},
                        {0, kHeight, z, 1, 1, 1, alpha}};
    for (int k : {0, 1, 2, 0, 2, 3}) w.vertices.push_back(v[k]);
    w.pixels += static_cast<double>(kWidth) * kHeight;
  }
  return w;
}

// Right triangles of the given area, turned at random, nearer one by one.
Workload scattered(const char* name, const char* description, int count, double area, bool scanOrder) {
  Workload w{name, description, false, {}, 0};
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double leg = std::sqrt(2.0 * area);
  double margin = leg * 1.5;
  int columns = static_cast<int>(std::sqrt(count * static_cast<double>(kWidth) / kHeight));
  for (int i = 0; i < count; ++i) {
    double x, y;
    if (scanOrder) {
      int row = i / columns, column = i % columns;
      int rows = (count + columns - 1) / columns;
      x = margin + (kWidth - 2 * margin) * (column + 0.5) / columns;
      y = margin + (kHeight - 2 * margin) * (row + 0.5) / rows;
    } else {
      x = margin + (kWidth - 2 * margin) * unit(random);
      y = margin + (kHeight - 2 * margin) * unit(random);
    }
    double angle = 2.0 * M_PI * unit(random);
    double ux = leg * std::cos(angle), uy = leg * std::sin(angle);
    float z = objectZ(0.95 - 0.9 * i / count);
    auto color = [&] { return static_cast<float>(unit(random)); };
    w.vertices.push_back({static_cast<float>(x), static_cast<float>(y), z, color(), color(), color(), 1});
    w.vertices.push_back({static_cast<float>(x + ux), static_cast<float>(y + uy), z, color(), color(), color(), 1});
    w.vertices.push_back({static_cast<float>(x - uy), static_cast<float>(y + ux), z, color(), color(), color(), 1});
    w.pixels += area;
  }
  return w;
}

std::vector<Workload> workloads() {
  std::vector<Workload> list;
  list.push_back(fullScreenQuads("fullscreen", "full-screen smooth quads, depth tested, each nearer", false));
  list.push_back(fullScreenQuads("fullscreen-blend", "the same, blended (src alpha, 1 - src alpha)", true));
  list.push_back(scattered("small-random", "100,000 smooth depth-tested triangles of 10 pixels, random", 100000, 10.0, false));
  list.push_back(scattered("small-scan", "the same in scan order", 100000, 10.0, true));
  list.push_back(scattered("medium", "10,000 smooth depth-tested triangles of 1,000 pixels", 10000, 1000.0, false));
  return list;
}

// --- which fill served: the context's triangleFill slot, named through the
// driver module's own symbol table (its procedures are not exported) --------

std::string shortFillName(const std::string& demangled) {
  std::string name = demangled;
  size_t open = name.find('(');
  if (open != std::string::npos) name.erase(open);
  if (name.rfind("void ", 0) == 0) name.erase(0, 5);
  // A member of a keyed family carries its key in two hexadecimal digits.
  size_t angle = name.find('<');
  if (angle == std::string::npos) return name;
  std::string base = name.substr(0, angle);
  const char* argument = name.c_str() + angle + 1;
  if (*argument < '0' || *argument > '9') return base;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02lX", std::strtoul(argument, nullptr, 0));
  return base + hex;
}

std::string demangle(const char* symbol) {
  int status = 0;
  char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  std::string result = status == 0 && text ? text : symbol;
  std::free(text);
  return result;
}

std::string localSymbolAt(const char* path, uintptr_t offset) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (image.size() < sizeof(Elf64_Ehdr)) return {};
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64) return {};
  if (header->e_shoff + static_cast<size_t>(header->e_shnum) * sizeof(Elf64_Shdr) > image.size()) return {};
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    if (sections[i].sh_offset + sections[i].sh_size > image.size() || strings.sh_offset + strings.sh_size > image.size())
      return {};
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const Elf64_Sym& sym = symbols[s];
      if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_name >= strings.sh_size) continue;
      if (offset >= sym.st_value && offset < sym.st_value + std::max<Elf64_Xword>(sym.st_size, 1))
        return image.data() + strings.sh_offset + sym.st_name;
    }
  }
  return {};
}

std::string procedureName(const void* procedure) {
  Dl_info info{};
  if (!dladdr(procedure, &info) || !info.dli_fname) return "unknown";
  if (info.dli_sname && info.dli_saddr == procedure) return shortFillName(demangle(info.dli_sname));
  std::string symbol = localSymbolAt(info.dli_fname, reinterpret_cast<uintptr_t>(procedure) -
                                                          reinterpret_cast<uintptr_t>(info.dli_fbase));
  return symbol.empty() ? "unknown" : shortFillName(demangle(symbol.c_str()));
}

// The loader's current table is the dispatchTable of the current context.
const RenderingContext* currentContext() {
  static RenderingContext probe;
  const void* table = loaderCurrentTable();
  if (!table) return nullptr;
  ptrdiff_t offset = reinterpret_cast<const char*>(&probe.dispatchTable) - reinterpret_cast<const char*>(&probe);
  return reinterpret_cast<const RenderingContext*>(static_cast<const char*>(table) - offset);
}

std::string fillInUse() {
  const RenderingContext* ctx = currentContext();
  if (!ctx) return "unknown";
  if (!ctx->triangleFill) return "none";
  std::string name = procedureName(reinterpret_cast<const void*>(ctx->triangleFill));
  if (ctx->savedTriangleFill && name.find("Wrapper") != std::string::npos)
    name += " > " + procedureName(reinterpret_cast<const void*>(ctx->savedTriangleFill));
  return name;
}

// --- drawing ---------------------------------------------------------------

void setState(const Workload& w) {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  if (w.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

double timedRun(const Workload& w) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFinish();
  auto start = std::chrono::steady_clock::now();
  glBegin(GL_TRIANGLES);
  for (const BenchVertex& v : w.vertices) {
    glColor4f(v.r, v.g, v.b, v.a);
    glVertex3f(v.x, v.y, v.z);
  }
  glEnd();
  glFinish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[maybe_unused]] void runWorkload(const Workload& w, int runs) {
  setState(w);
  timedRun(w);   // warm-up: validation, caches
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) seconds.push_back(timedRun(w));
  std::sort(seconds.begin(), seconds.end());
  double median = seconds[seconds.size() / 2];
  double triangles = static_cast<double>(w.vertices.size() / 3);
  std::printf("%-18s %-26s %10.2f %12.3f %10.2f\n", w.name, fillInUse().c_str(), w.pixels / median / 1e6,
              triangles / median / 1e6, median * 1e3);
  std::fflush(stdout);
}

#if FILL_BENCHMARK_HAS_MEMORY_DCS
struct MemoryContext {
  HDC dc = nullptr;
  HGLRC context = 0;
};

bool makeMemoryContext(int bits, MemoryContext* out) {
  BitmapInfo info{};
  info.header.size = sizeof(BitmapInfoHeader);
  info.header.width = kWidth;
  info.header.height = kHeight;
  info.header.planes = 1;
  info.header.bitCount = static_cast<WORD>(bits);
  if (bits == 16) {
    info.header.compression = kBiBitfields;
    info.colors[0] = 0xF800;
    info.colors[1] = 0x07E0;
    info.colors[2] = 0x001F;
  }
  void* pixels = nullptr;
  HBITMAP dib = HostCreateDIBSection(nullptr, &info, kDibRgbColors, &pixels, nullptr, 0);
  out->dc = HostCreateCompatibleDC(nullptr);
  if (!dib || !out->dc) return false;
  HostSelectObject(out->dc, dib);
  int format = 0;
  PixelFormatDescriptor pfd{};
  int count = HostDescribePixelFormat(out->dc, 1, sizeof pfd, &pfd);
  for (int i = 1; i <= count && !format; ++i) {
    HostDescribePixelFormat(out->dc, i, sizeof pfd, &pfd);
    if (pfd.pixelType == kPfdTypeRgba && pfd.colorBits == bits && pfd.depthBits != 0) format = i;
  }
  if (!format || !HostSetPixelFormat(out->dc, format, &pfd)) return false;
  out->context = wglCreateContext(out->dc);
  return out->context && wglMakeCurrent(out->dc, out->context);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const char* only = nullptr;
  int runs = 5;
  int bits = 32;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--workload") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--bits") && i + 1 < argc) {
      bits = std::atoi(argv[++i]) == 16 ? 16 : 32;
    } else if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else {
      std::fprintf(stderr, "usage: %s [--workload NAME] [--runs N] [--bits 32|16] [--list]\n", argv[0]);
      return 2;
    }
  }
  std::vector<Workload> all = workloads();
  if (list) {
    for (const Workload& w : all) std::printf("%-18s %s\n", w.name, w.description);
    return 0;
  }
  if (only && std::none_of(all.begin(), all.end(), [&](const Workload& w) { return !std::strcmp(w.name, only); })) {
    std::fprintf(stderr, "fill_benchmark: no workload named %s (--list shows them)\n", only);
    return 2;
  }
#if FILL_BENCHMARK_HAS_MEMORY_DCS
  if (!loaderLoadDriver()) {
    std::fprintf(stderr, "fill_benchmark: the driver did not load\n");
    return 1;
  }
  MemoryContext memory;
  if (!makeMemoryContext(bits, &memory)) {
    std::fprintf(stderr, "fill_benchmark: no GL context on a %d-bit %d x %d memory DC\n", bits, kWidth, kHeight);
    loaderUnloadDriver();
    return 1;
  }
  std::printf("%d x %d memory DC, %d bits per pixel, median of %d runs\n", kWidth, kHeight, bits, runs);
  std::printf("%-18s %-26s %10s %12s %10s\n", "workload", "fill", "Mpixels/s", "Mtriangles/s", "median ms");
  for (const Workload& w : all)
    if (!only || !std::strcmp(w.name, only)) runWorkload(w, runs);
  wglMakeCurrent(nullptr, 0);
  wglDeleteContext(memory.context);
  HostDeleteDC(memory.dc);
  loaderUnloadDriver();
  return 0;
#else
  (void)runs;
  (void)bits;
  std::fprintf(stderr, "fill_benchmark: this build has no GDI stand-in, so no memory DC and no context can be made\n");
  return 1;
#endif
}
