// A board context current on a window through the loader, with the steps
// of later parts of the driver (reservations, glBegin) taken through the
// driver's test entries, and the stand-ins' surfaces at hand.
#pragma once
#include <array>
#include <cstring>
#include "gl_context_fixture.h"
#include "host/ddraw_test_hooks.h"
#include "host/display_driver_test_hooks.h"
#include "host/test_hooks.h"
#include "packet_decoder.h"
#include "register_image.h"

class BoardWindowTest : public GlContextTest {
 protected:
  void TearDown() override {
    // Checked ahead of the base class's TearDown, so it answers for the test's own calls and not
    // for those made while tearing down.
    EXPECT_EQ(HostBoardTestViolations(), std::vector<std::string>{});
    GlContextTest::TearDown();
  }

  // The entry is found by its name and cast to the signature written here. The compiler cannot
  // compare the two, so a change to an entry's parameters must be repeated by hand in its wrapper.
  void reserve(uint32_t words, uint32_t first) { entry<void (*)(uint32_t, uint32_t)>("__glTestReserve")(words, first); }
  void setBeginState(int32_t state) { entry<void (*)(int32_t)>("__glTestSetBeginState")(state); }
  void lockDrawable() { entry<void (*)()>("__glTestLockDrawable")(); }
  int lockBuffer(uint32_t bit) { return entry<int (*)(uint32_t)>("__glTestLockBuffer")(bit); }
  int addSwapHint(int x, int y, int w, int h) {
    return entry<int (*)(int32_t, int32_t, int32_t, int32_t)>("__glTestAddSwapHint")(x, y, w, h);
  }
  int fillBuffer(uint32_t bit, int x, int y, int w, int h, uint32_t value) {
    return entry<int (*)(uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t)>("__glTestFillBuffer")(bit, x, y, w, h,
                                                                                                     value);
  }
  std::vector<std::array<int32_t, 4>> clipRects() {
    int32_t raw[4 * 16];
    // Room for 16 rectangles of four values each, the second starting at raw[4]. The loop stops at
    // 16 even if the entry returns a larger count.
    int n = entry<int (*)(int32_t*, int)>("__glTestClipRects")(raw, 16);
    std::vector<std::array<int32_t, 4>> out;
    for (int i = 0; i < n && i < 16; ++i) out.push_back({raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]});
    return out;
  }
  int64_t contextValue(const char* name) { return entry<int64_t (*)(const char*)>("__glTestContextValue")(name); }
  int64_t boardValue(const char* name) { return entry<int64_t (*)(const char*)>("__glTestBoardValue")(name); }
  int64_t chipBlockWord(int index) { return entry<int64_t (*)(int)>("__glTestChipBlockWord")(index); }
  BOOL swapIntervalEXT(int interval) {
    // wglGetProcAddress needs a current context, so call this only between makeCurrent and
    // teardown.
    return reinterpret_cast<BOOL (*)(int)>(wglGetProcAddress("wglSwapIntervalEXT"))(interval);
  }
  int getSwapIntervalEXT() { return reinterpret_cast<int (*)()>(wglGetProcAddress("wglGetSwapIntervalEXT"))(); }

  std::vector<BoardCallRecord> calls() const { return HostBoardTestCalls(); }
  std::vector<DecodedSubmission> submissions() const { return decodeSubmissions(HostBoardTestCalls()); }
};

// The live surface whose caps hold all of `caps` (and none of `without`).
inline IDirectDrawSurface* surfaceWithCaps(DWORD caps, DWORD without = 0) {
  for (IDirectDrawSurface* s : HostDDrawTestSurfaces()) {
    DDSCaps c{};
    s->GetCaps(&c);
    if ((c.caps & caps) == caps && !(c.caps & without)) return s;
  }
  return nullptr;
}

inline DDSurfaceDesc describeSurface(IDirectDrawSurface* s) {
  DDSurfaceDesc d;
  std::memset(&d, 0, sizeof d);
  // DirectDraw expects the size to be filled in before the call.
  d.size = sizeof d;
  s->GetSurfaceDesc(&d);
  return d;
}

// The surface's memory, read by a lock of the test's own.
inline uint8_t* surfaceMemory(IDirectDrawSurface* s, LONG* pitch = nullptr) {
  DDSurfaceDesc d;
  std::memset(&d, 0, sizeof d);
  d.size = sizeof d;
  if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
  // The lock is given back at once, so the test does not block the driver's own locks. The
  // returned pointer is good only while the surface's memory stays in place.
  s->Unlock(d.surface);
  if (pitch) *pitch = d.pitch;
  return static_cast<uint8_t*>(d.surface);
}

// As the caps of surfaceWithCaps, all three bits must be present, so a surface in system memory
// does not match.
constexpr DWORD kOffScreenVideoCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY;
