/*
 * Turns a byte string into a run of GL and window-system calls on a fresh drawable and context,
 * then checks the error flags and the live block and GDI object counts. CallStream is the shared
 * state: the leading bytes shape the drawable, later ones pick a row and feed its arguments, and
 * its handles tell the teardown what to release. Set-up must come before the first pick, because
 * the row list is built from the table then current. Seeded streams use the same byte layout, so a
 * seed reproduces a run.
 */
#include "stream_runner.h"
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include "call_table.h"
#include "gl_enum_sets.h"
#include "host/gdi.h"
#include "host/window_manager.h"
#include "loader/loader.h"
#include "window_stand_ins.h"
#include "../../include/dispatch_table.h"

namespace {
// The rows of built commands and the window-system steps, with their
// running weight sums; the slots are read from the first current table.
struct ActiveRows {
  std::vector<const CallRow*> rows;
  std::vector<uint32_t> upTo;
};

// Built once, on the first pick, and kept for the process, so a context must be current by then.
// Later contexts use the same list whatever their own tables hold.
const ActiveRows& activeRows() {
  static const ActiveRows active = [] {
    ActiveRows a;
    auto stubs = reinterpret_cast<const ContextDispatchTable* (*)()>(loaderDriverEntry("__wglGetStubDispatchTable"));
    auto* table = static_cast<const ContextDispatchTable*>(loaderCurrentTable());
    void* const* slots = dispatchSlotArray(table);
    void* const* stubSlots = dispatchSlotArray(stubs());
    uint32_t sum = 0;
    for (const CallRow& row : callTable()) {
      const int slot = slotOfCommand(row.name);
      // A slot still holding the stub's pointer has no built command behind it. Rows with no slot
      // at all (negative) are kept: these are the window-system steps.
      if (slot >= 0 && slots[slot] == stubSlots[slot]) continue;
      a.rows.push_back(&row);
      a.upTo.push_back(sum += row.weight);
    }
    return a;
  }();
  return active;
}

const CallRow& pickRow(CallStream& s) {
  const ActiveRows& a = activeRows();
  // The remainder stays below the last sum, which ends the search. With weights 3, 0, 2 the sums
  // are 3, 3, 5: a draw of 3 passes both threes and picks the third row, and a row of weight 0 is
  // never picked.
  const uint32_t at = s.u16() % a.upTo.back();
  size_t k = 0;
  while (a.upTo[k] <= at) ++k;
  return *a.rows[k];
}

// The first format of the DC with the buffering and depth asked for, else
// its first format.
int chooseFormat(HDC dc, bool doubleBuffered, bool depth) {
  PixelFormatDescriptor pfd{};
  // The return value is used as the highest format index; indices start at 1, which leaves 0 to
  // mean no format.
  const int count = HostDescribePixelFormat(dc, 1, sizeof pfd, &pfd);
  for (int k = 1; k <= count; ++k) {
    HostDescribePixelFormat(dc, k, sizeof pfd, &pfd);
    if (((pfd.flags & kPfdDoubleBuffer) != 0) == doubleBuffered && (pfd.depthBits != 0) == depth) return k;
  }
  return count > 0 ? 1 : 0;
}

bool setUpDrawable(CallStream& s, StreamFailure fail) {
  // Bit 0 chooses a window, bit 1 double buffering, bit 2 a 16-bit bitmap, and bit 3 set means no
  // depth. So 0x0A is a 32-bit memory DC, double buffered, without depth.
  const uint8_t kind = s.byte();
  const int width = s.byte() % 64 + 1, height = s.byte() % 64 + 1;
  const bool window = kind & 1, doubleBuffered = kind & 2, depth = !(kind & 8);
  if (window) {
    s.window = HostCreateWindow(kind >> 4, kind >> 5, width, height, nullptr);
    s.dc = HostGetDC(s.window);
  } else {
    s.dibBits = kind & 4 ? 16 : 32;
    s.dc = HostCreateCompatibleDC(nullptr);
    s.originalBitmap = makeDib(s.dibBits, width, height, kind & 0x10, s.dibBits == 16);
    HostSelectObject(s.dc, s.originalBitmap);
  }
  const int format = chooseFormat(s.dc, doubleBuffered, depth);
  if (!format || !HostSetPixelFormat(s.dc, format, nullptr)) {
    fail("no pixel format for the stream's drawable");
    return false;
  }
  s.context = wglCreateContext(s.dc);
  if (!s.context || !wglMakeCurrent(s.dc, s.context)) {
    fail("no current context for the stream");
    return false;
  }
  return true;
}

// Also runs after a failed set-up, hence the test of the context, which is made non-current before
// it is deleted.
void tearDownDrawable(CallStream& s) {
  wglMakeCurrent(nullptr, 0);
  if (s.context) wglDeleteContext(s.context);
  if (s.window) {
    HostDestroyWindow(s.window);
  } else {
    // The DC goes first, as GDI does not delete a bitmap that is still selected into one.
    HostDeleteDC(s.dc);
    if (s.selectedBitmap) HostDeleteObject(s.selectedBitmap);
    HostDeleteObject(s.originalBitmap);
  }
}

// GL 1.1 keeps one flag per error code: the queue drains within as many
// reads, each a valid code.
void drainErrors(StreamFailure fail) {
  // One read more than there are codes, leaving room for the final GL_NO_ERROR. That code must
  // itself be in kGlErrors, since membership is tested first.
  for (size_t k = 0; k <= fuzz::kGlErrors.count; ++k) {
    const GLenum error = glGetError();
    if (!fuzz::contains(fuzz::kGlErrors, error)) return fail("glGetError returned " + std::to_string(error));
    if (error == GL_NO_ERROR) return;
  }
  fail("the error flags do not drain");
}

uint64_t splitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void runCallStream(const uint8_t* data, size_t size, int maxCalls, StreamFailure fail, bool countBlocks) {
  // Counted before the stream exists and compared after its scope closes, so memory the CallStream
  // releases in its destructor is not reported.
  const long blocks = HostTestLiveAllocations(), objects = HostTestLiveGdiObjects();
  {
    CallStream s(data, size);
    if (setUpDrawable(s, fail)) {
      // KORVEL_FUZZ_TRACE names each call on stderr, to read a found input.
      static const bool trace = std::getenv("KORVEL_FUZZ_TRACE") != nullptr;
      while (!s.exhausted() && s.calls < maxCalls) {
        const CallRow& row = pickRow(s);
        if (trace) std::fprintf(stderr, "%d %s\n", s.calls, row.name);
        row.call(s);
        ++s.calls;
      }
      // A stream that left the context or dropped it ends on it again.
      // and out of any glBegin (a context is not released inside one).
      if (wglGetCurrentContext() != s.context) wglMakeCurrent(s.dc, s.context);
      // Outside glBegin this only raises GL_INVALID_OPERATION, which drainErrors then takes away.
      glEnd();
      glFinish();
      drainErrors(fail);
    }
    tearDownDrawable(s);
  }
  if (!countBlocks) return;
  if (HostTestLiveAllocations() != blocks)
    fail("the stream leaves " + std::to_string(HostTestLiveAllocations() - blocks) + " blocks behind");
  if (HostTestLiveGdiObjects() != objects)
    fail("the stream leaves " + std::to_string(HostTestLiveGdiObjects() - objects) + " GDI objects behind");
}

void warmUpCallStreams(StreamFailure fail) {
  // Values 0 to 31 cover each combination of the five low bits that the set-up tests. The byte is
  // written after seeding, because seededStream fixes bit 0 alone.
  for (uint8_t kind = 0; kind < 32; ++kind) {
    std::vector<uint8_t> bytes = seededStream(kind, 30, kind & 1);
    bytes[0] = kind;
    runCallStream(bytes.data(), bytes.size(), 30, fail, false);
  }
}

std::vector<uint8_t> seededStream(uint64_t seed, int calls, bool window) {
  uint64_t state = seed;
  // Three bytes for the drawable and 48 for each call: 30 calls give 1443 bytes. Calls draw as
  // many as they need, so the real number of calls varies.
  std::vector<uint8_t> bytes(3 + size_t(calls) * 48);
  for (uint8_t& b : bytes) b = uint8_t(splitMix(state) >> 56);
  bytes[0] = uint8_t((bytes[0] & ~1) | (window ? 1 : 0));
  return bytes;
}
