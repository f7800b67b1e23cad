// Triangle fill benchmark: fixed workloads drawn in immediate mode into a
// 1024 x 768 target. By default through the system library's stand-in into a
// memory DC (the software path), printing for each workload the median of
// several runs in Mpixels/s and Mtriangles/s and the triangle fill that
// served it.
//
//   fill_benchmark [--workload NAME] [--runs N] [--bits 32|16] [--growth] [--list]
//                  [--compare] [--callgrind]
//
// --growth runs the cost-growth series in place of the main workloads.
// --compare runs the driver and Mesa's llvmpipe (through OSMesa, one thread
// and all threads) interleaved, one child process per backend and round,
// checks that both drew the same coverage and prints the ratio of the
// driver's speed to llvmpipe's with one thread. --callgrind prints the
// driver's instructions per pixel and per triangle, counted by callgrind over
// one run of each workload.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "bench/child_runs.h"
#include "bench/fill_names.h"
#include "bench/gl_api.h"
#include "bench/osmesa_backend.h"
#include "bench/workloads.h"
#if __has_include("host/gdi.h")
#include "host/gdi.h"
// Times fixed triangle workloads on one backend, or starts copies of itself and gathers their
// figures. main parses the options and picks one path: runDriver and runLlvmpipe draw in this
// process, while compare and callgrind run children with --report and read back the lines
// runWorkload prints. Drawing goes through the global table `gl`, and the coverage check reads
// `targetPixels`; a backend must set both and have its context current before the first
// runWorkload. Exit status 2 means a bad command line, 1 a failed run or differing coverage.
#define FILL_BENCHMARK_HAS_MEMORY_DCS 1
#endif

using namespace bench;

namespace {

GlApi gl;

struct Options {
  std::string only;
  int runs = 5;
  int bits = 32;
  // 0 means not given: llvmpipe then gets 24 bits. The driver path ignores the option and reports
  // the depth of the format it found.
  int depthBits = 0;
  bool growth = false;
  bool list = false;
  bool compare = false;
  bool callgrind = false;
  bool report = false;   // a child's machine-readable lines
  std::string backend = "korvel";
};

// Runs outside the timed part, so the texture upload is not measured. The projection maps one unit
// to one pixel, which is what makes a workload's vertex coordinates window positions.
void setState(const Workload& w) {
  gl.viewport(0, 0, kWidth, kHeight);
  gl.matrixMode(GL_PROJECTION);
  gl.loadIdentity();
  gl.ortho(0, kWidth, 0, kHeight, -1, 1);
  gl.matrixMode(GL_MODELVIEW);
  gl.loadIdentity();
  gl.shadeModel(GL_SMOOTH);
  gl.enable(GL_DEPTH_TEST);
  gl.depthFunc(GL_LESS);
  gl.clearColor(0, 0, 0, 0);
  if (w.textured) {
    std::vector<GLubyte> image(256 * 256 * 4);
    // A row is 1024 bytes, so i >> 10 is the row number and changes the pattern from row to row:
    // byte 1 is 37, byte 1024 is 1.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<GLubyte>((i * 37) ^ (i >> 10));
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // The default minifying filter needs mipmaps, and only level 0 is loaded; without this line
    // the texture would be incomplete and texturing would have no effect.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.enable(GL_TEXTURE_2D);
  } else {
    // State outlives a workload in the shared context, so what an earlier one enabled has to be
    // turned off here.
    gl.disable(GL_TEXTURE_2D);
  }
  if (w.blend) {
    gl.enable(GL_BLEND);
    gl.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl.disable(GL_BLEND);
  }
}

void draw(const Workload& w) {
  // Each run replays the same depths under GL_LESS, so without the depth clear the fragments of a
  // second run would fail the test. The clear is part of the measured time.
  gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl.finish();
  gl.begin(GL_TRIANGLES);
  for (const BenchVertex& v : w.vertices) {
    gl.color4f(v.r, v.g, v.b, v.a);
    // glVertex takes the current colour and texture coordinates with it, so both must be set
    // before the vertex.
    if (w.textured) gl.texCoord2f(v.s, v.t);
    gl.vertex3f(v.x, v.y, v.z);
  }
  gl.end();
  // Waits for the drawing to complete, so that the time covers all of it and the pixels can be
  // read afterwards.
  gl.finish();
}

}  // namespace

// One timed run; callgrind counts the instructions inside this procedure only
// (--toggle-collect), so its name stays unmangled and it is never inlined.
extern "C" __attribute__((noinline)) double benchMeasuredRun(const Workload* w) {
  auto start = std::chrono::steady_clock::now();
  draw(*w);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// The backend's colour buffer, read straight from memory after the last run.
const void* targetPixels = nullptr;

// Pixels left other than the clear colour (black).
long coverage(int bits) {
  long drawn = 0;
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
    // The mask drops the top byte of a 32-bit pixel, so 0xFF000000 still counts as clear; a 16-bit
    // pixel is compared whole. Rows of 1024 pixels need no padding at either depth, so the buffer
    // is one plain array.
    uint32_t pixel = bits == 16 ? static_cast<const uint16_t*>(targetPixels)[i]
                                : static_cast<const uint32_t*>(targetPixels)[i] & 0xFFFFFFu;
    drawn += pixel != 0;
  }
  return drawn;
}

// The driver's name is read from the live context, so this must be called while the workload's
// context and state are still in place.
std::string fillName(const Options& o) { return o.backend == "korvel" ? fillInUse() : "llvmpipe"; }

void runWorkload(const Workload& w, const Options& o) {
  setState(w);
  // Calls draw directly, not benchMeasuredRun, which keeps the warm-up out of both the times and
  // callgrind's count.
  draw(w);   // warm-up: validation, caches
  std::vector<double> seconds;
  for (int i = 0; i < o.runs; ++i) seconds.push_back(benchMeasuredRun(&w));
  double m = median(seconds);
  if (o.report) {
    // The order of the fields must match what runChild reads, separated by blanks; a workload name
    // with a space in it would shift them.
    std::printf("result %s %.9f %ld %.0f %.0f %s\n", w.name.c_str(), m, coverage(o.bits), w.pixels, w.triangles(),
                fillName(o).c_str());
  } else {
    // For example, "fullscreen" covers 16 x 786,432 = 12,582,912 pixels; a median of 0.05 s prints
    // as 251.66 Mpixels/s and 50.00 ms.
    std::printf("%-18s %-26s %10.2f %12.3f %10.2f\n", w.name.c_str(), fillName(o).c_str(), w.pixels / m / 1e6,
                w.triangles() / m / 1e6, m * 1e3);
  }
  std::fflush(stdout);
}

std::vector<Workload> selected(const Options& o) {
  std::vector<Workload> all = o.growth ? growthWorkloads() : mainWorkloads();
  // An unknown name leaves the list empty, which main reports. The growth names match only
  // together with --growth.
  if (!o.only.empty())
    all.erase(std::remove_if(all.begin(), all.end(), [&](const Workload& w) { return w.name != o.only; }), all.end());
  return all;
}

// --- one backend in this process -------------------------------------------

#if FILL_BENCHMARK_HAS_MEMORY_DCS
struct MemoryContext {
  HDC dc = nullptr;
  HGLRC context = 0;
  int depthBits = 0;
};

// Makes the bitmap, selects it into a memory DC, then sets a pixel format and makes a context
// current on it. The bitmap's memory becomes `targetPixels`, so what the context draws is what
// coverage counts.
bool makeMemoryContext(int bits, MemoryContext* out) {
  BitmapInfo info{};
  info.header.size = sizeof(BitmapInfoHeader);
  info.header.width = kWidth;
  info.header.height = kHeight;
  info.header.planes = 1;
  info.header.bitCount = static_cast<WORD>(bits);
  // Without masks a 16-bit bitmap means 5:5:5; these three give red five bits, green six and blue
  // five, the layout the OSMesa backend uses too.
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
  targetPixels = pixels;
  HostSelectObject(out->dc, dib);
  int format = 0;
  PixelFormatDescriptor pfd{};
  // This first call is made for its return value, the number of formats; they are numbered from 1.
  int count = HostDescribePixelFormat(out->dc, 1, sizeof pfd, &pfd);
  // The first match ends the loop, so `pfd` still describes the chosen format when its depth bits
  // are read below.
  for (int i = 1; i <= count && !format; ++i) {
    HostDescribePixelFormat(out->dc, i, sizeof pfd, &pfd);
    if (pfd.pixelType == kPfdTypeRgba && pfd.colorBits == bits && pfd.depthBits != 0) format = i;
  }
  if (!format || !HostSetPixelFormat(out->dc, format, &pfd)) return false;
  out->depthBits = pfd.depthBits;
  out->context = wglCreateContext(out->dc);
  return out->context && wglMakeCurrent(out->dc, out->context);
}

int runDriver(const Options& o, const std::vector<Workload>& list) {
  if (!loaderLoadDriver()) {
    std::fprintf(stderr, "fill_benchmark: the driver did not load\n");
    return 1;
  }
  MemoryContext memory;
  if (!makeMemoryContext(o.bits, &memory)) {
    std::fprintf(stderr, "fill_benchmark: no GL context on a %d-bit %d x %d memory DC\n", o.bits, kWidth, kHeight);
    loaderUnloadDriver();
    return 1;
  }
  bindGlApi(&gl, [](const char* name) { return dlsym(RTLD_DEFAULT, name); });
  if (o.report) {
    std::printf("depth %d\n", memory.depthBits);
  } else {
    std::printf("%d x %d memory DC, %d bits per pixel, %d depth bits, median of %d runs\n", kWidth, kHeight, o.bits,
                memory.depthBits, o.runs);
    std::printf("%-18s %-26s %10s %12s %10s\n", "workload", "fill", "Mpixels/s", "Mtriangles/s", "median ms");
  }
  for (const Workload& w : list) runWorkload(w, o);
  // The context is let go before it is deleted, and the driver is unloaded last because the calls
  // before it still need it.
  wglMakeCurrent(nullptr, 0);
  wglDeleteContext(memory.context);
  HostDeleteDC(memory.dc);
  loaderUnloadDriver();
  return 0;
}
#else
int runDriver(const Options&, const std::vector<Workload>&) {
  std::fprintf(stderr, "fill_benchmark: this build has no GDI stand-in, so no memory DC and no context can be made\n");
  return 1;
}
#endif

int runLlvmpipe(const Options& o, const std::vector<Workload>& list) {
  // Must outlive the loop: `targetPixels` points into its buffer, and its destructor ends the
  // context.
  OsmesaBackend osmesa;
  if (!osmesa.open(o.bits, o.depthBits ? o.depthBits : 24, &gl)) return 1;
  targetPixels = osmesa.pixels();
  for (const Workload& w : list) runWorkload(w, o);
  return 0;
}

// --- children ---------------------------------------------------------------

std::string childCommand(const Options& o, const char* backend, const char* environment) {
  // popen hands the line to a shell, so a leading NAME=value sets the variable for this child
  // alone. --runs 1 is enough, since the repeats come from the parent's rounds.
  std::string command = std::string(environment) + " " + quoted(selfPath()) + " --report --runs 1 --backend " +
                        backend + " --bits " + std::to_string(o.bits);
  if (o.depthBits) command += " --depth-bits " + std::to_string(o.depthBits);
  if (o.growth) command += " --growth";
  if (!o.only.empty()) command += " --workload " + quoted(o.only);
  return command;
}

// One column of the comparison. `seconds` collects a time per round for each workload, while
// `last` keeps only the latest round's results, used for coverage.
struct Peer {
  const char* label;
  const char* backend;
  std::string environment;
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, ChildResult> last;
};

// Allows a difference of 0.5% of the larger count, as edge pixels may fall differently: 10,000
// against 9,950 passes, against 9,949 does not. A backend that drew nothing never passes.
bool sameCoverage(long a, long b) { return a > 0 && b > 0 && std::labs(a - b) <= std::max(a, b) / 200; }

int compare(Options o, const std::vector<Workload>& list) {
  // hardware_concurrency may return 0 when the number is not known.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  // The order matters: the driver runs first so that its depth bits are known for the llvmpipe
  // children, and the table below picks the peers by index.
  std::vector<Peer> peers = {{"ours", "korvel", "", {}, {}},
                             {"llvmpipe-1", "llvmpipe", "LP_NUM_THREADS=1", {}, {}},
                             {"llvmpipe-all", "llvmpipe", "LP_NUM_THREADS=" + std::to_string(threads), {}, {}}};
  for (int round = 0; round < o.runs; ++round) {
    for (Peer& peer : peers) {
      ChildOutput out = runChild(childCommand(o, peer.backend, peer.environment.c_str()));
      if (!out.ok || out.results.empty()) {
        std::fprintf(stderr, "fill_benchmark: the %s run failed\n", peer.label);
        return 1;
      }
      // `o` is this function's own copy, so the change reaches later child commands but not the
      // caller.
      if (out.depthBits) o.depthBits = out.depthBits;   // llvmpipe gets the driver's depth bits
      for (auto& [name, r] : out.results) peer.seconds[name].push_back(r.seconds);
      peer.last = out.results;
    }
  }
  std::printf("%d x %d, %d bits per pixel, %d depth bits, immediate mode, median of %d interleaved runs;\n"
              "llvmpipe through OSMesa with 1 and %u threads; ratio = our speed / llvmpipe-1's\n",
              kWidth, kHeight, o.bits, o.depthBits, o.runs, threads);
  std::printf("%-18s %11s %11s %11s %7s %7s  %s\n", "workload", "ours Mpx/s", "lp-1 Mpx/s", "lp-all Mpx/s",
              "ratio", "vs all", "coverage");
  bool allCovered = true;
  for (const Workload& w : list) {
    double mine = median(peers[0].seconds[w.name]);
    double one = median(peers[1].seconds[w.name]);
    double all = median(peers[2].seconds[w.name]);
    long a = peers[0].last[w.name].coverage, b = peers[1].last[w.name].coverage;
    bool same = sameCoverage(a, b);
    allCovered = allCovered && same;
    // Both backends draw the same pixels, so the speed ratio is the inverse ratio of times: 20 ms
    // for ours and 50 ms for llvmpipe-1 gives 2.50.
    std::printf("%-18s %11.2f %11.2f %11.2f %7.2f %7.2f  %s (%ld / %ld px)\n", w.name.c_str(), w.pixels / mine / 1e6,
                w.pixels / one / 1e6, w.pixels / all / 1e6, one / mine, all / mine, same ? "same" : "DIFFERS", a, b);
  }
  if (!allCovered) std::printf("a backend drew another coverage: its figures do not count\n");
  return allCovered ? 0 : 1;
}

int callgrind(const Options& o, const std::vector<Workload>& list) {
  std::printf("instructions counted by callgrind over one run, %d bits per pixel\n", o.bits);
  std::printf("%-18s %14s %12s %14s\n", "workload", "instructions", "per pixel", "per triangle");
  // Each workload gets a child of its own, because the count read from the output file is one
  // total for the whole process.
  for (const Workload& w : list) {
    // The process id keeps two benchmarks running at once from sharing a file.
    std::string file = "/tmp/fill_benchmark." + std::to_string(getpid()) + ".callgrind";
    // Collection starts off and is switched on entering benchMeasuredRun and off on leaving, so
    // the name here must stay that function's exact symbol.
    std::string command = "valgrind --tool=callgrind --collect-atstart=no --toggle-collect=benchMeasuredRun "
                          "--callgrind-out-file=" + file + " " + quoted(selfPath()) +
                          " --report --runs 1 --bits " + std::to_string(o.bits) + (o.growth ? " --growth" : "") +
                          " --workload " + quoted(w.name) + " 2>/dev/null";
    ChildOutput out = runChild(command);
    double instructions = callgrindInstructions(file);
    std::remove(file.c_str());
    // callgrindInstructions gives 0 for a missing file or one without a total, so both cases end
    // here.
    if (!out.ok || instructions == 0) {
      std::fprintf(stderr, "fill_benchmark: no callgrind count for %s (is valgrind installed?)\n", w.name.c_str());
      return 1;
    }
    std::printf("%-18s %14.0f %12.1f %14.1f\n", w.name.c_str(), instructions, instructions / w.pixels,
                instructions / w.triangles());
    std::fflush(stdout);
  }
  return 0;
}

const char kUsage[] =
    "usage: %s [--workload NAME] [--runs N] [--bits 32|16] [--growth] [--list] [--compare] [--callgrind]\n";

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    auto is = [&](const char* flag) { return !std::strcmp(argv[i], flag); };
    // A flag that needs a value but comes last matches no branch and ends in the usage message.
    if (is("--workload") && i + 1 < argc) {
      o.only = argv[++i];
    } else if (is("--runs") && i + 1 < argc) {
      // atoi gives 0 for text that is no number, so such a value becomes one run and the median is
      // never taken of an empty list.
      o.runs = std::max(1, std::atoi(argv[++i]));
    } else if (is("--bits") && i + 1 < argc) {
      o.bits = std::atoi(argv[++i]) == 16 ? 16 : 32;
    } else if (is("--depth-bits") && i + 1 < argc) {
      o.depthBits = std::atoi(argv[++i]);
    } else if (is("--backend") && i + 1 < argc) {
      o.backend = argv[++i];
    } else if (is("--growth")) {
      o.growth = true;
    } else if (is("--list")) {
      o.list = true;
    } else if (is("--compare")) {
      o.compare = true;
    } else if (is("--callgrind")) {
      o.callgrind = true;
    } else if (is("--report")) {
      o.report = true;
    } else {
      std::fprintf(stderr, kUsage, argv[0]);
      return 2;
    }
  }
  if (o.backend != "korvel" && o.backend != "llvmpipe") {
    std::fprintf(stderr, "fill_benchmark: the backends are korvel and llvmpipe\n");
    return 2;
  }
  // Handled before the selection, so --list ignores --workload but follows --growth.
  if (o.list) {
    for (const Workload& w : o.growth ? growthWorkloads() : mainWorkloads())
      std::printf("%-18s %s\n", w.name.c_str(), w.description.c_str());
    return 0;
  }
  std::vector<Workload> list = selected(o);
  if (list.empty()) {
    std::fprintf(stderr, "fill_benchmark: no workload named %s (--list shows them)\n", o.only.c_str());
    return 2;
  }
  // --compare wins over --callgrind, and either one over --backend.
  if (o.compare) return compare(o, list);
  if (o.callgrind) return callgrind(o, list);
  return o.backend == "korvel" ? runDriver(o, list) : runLlvmpipe(o, list);
}
