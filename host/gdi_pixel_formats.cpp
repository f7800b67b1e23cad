// Pixel formats of device contexts: GDI records them and asks the
// installable client driver, which the system OpenGL library registers.
#include <atomic>
#include "window_system.h"

using host::windowSystem;

namespace {
std::atomic<HostDescribePixelFormatProc> describeProc{nullptr};
std::atomic<HostSetPixelFormatProc> setProc{nullptr};

host::GdiObject* findDc(HDC dc) {
  host::GdiObject* o = windowSystem().objects.find(dc);
  return o && o->type != kObjBitmap && o->type != kObjBrush ? o : nullptr;
}

}  // namespace

extern "C" void HostRegisterPixelFormatDriver(HostDescribePixelFormatProc describe,
                                              HostSetPixelFormatProc set) {
  describeProc.store(describe);
  setProc.store(set);
}

extern "C" int HostDescribePixelFormat(HDC dc, int format, UINT bytes, PixelFormatDescriptor* out) {
  {
    std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
    if (!findDc(dc)) return 0;
  }
  HostDescribePixelFormatProc describe = describeProc.load();
  return describe ? describe(dc, format, bytes, out) : 0;
}

extern "C" BOOL HostSetPixelFormat(HDC dc, int format, const PixelFormatDescriptor*) {
  {
    std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
    if (!findDc(dc)) return FALSE;
  }
  HostSetPixelFormatProc set = setProc.load();
  // The DC keeps reading 0 while the driver decides.
  if (!set || !set(dc, format)) return FALSE;
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  host::GdiObject* o = findDc(dc);
  if (!o) return FALSE;
  o->pixelFormat = format;
  return TRUE;
}

extern "C" int HostGetPixelFormat(HDC dc) {
  std::lock_guard<std::recursive_mutex> g(windowSystem().lock);
  host::GdiObject* o = findDc(dc);
  return o ? o->pixelFormat : 0;
}

// The offered format closest to the request: the drawing target, OpenGL
// support, pixel type and buffering (unless "don't care") must match; then
// the smallest difference in colour, alpha, depth, stencil and accumulation
// bits, counting missing bits heavier than extra ones.
extern "C" int HostChoosePixelFormat(HDC dc, const PixelFormatDescriptor* wanted) {
  constexpr DWORD kDoubleBufferDontCare = 0x40000000;
  if (!wanted) return 0;
  int count = HostDescribePixelFormat(dc, 1, 0, nullptr);
  int best = 0;
  long bestScore = 0;
  for (int i = 1; i <= count; ++i) {
    PixelFormatDescriptor p{};
    if (!HostDescribePixelFormat(dc, i, sizeof p, &p)) continue;
    DWORD required = wanted->flags & (kPfdDrawToWindow | kPfdDrawToBitmap | kPfdSupportOpenGl | kPfdSupportGdi);
    if ((p.flags & required) != required || p.pixelType != wanted->pixelType) continue;
    if (!(wanted->flags & kDoubleBufferDontCare) &&
        (p.flags & kPfdDoubleBuffer) != (wanted->flags & kPfdDoubleBuffer))
      continue;
    auto distance = [](int have, int want) { return have >= want ? have - want : 4 * (want - have); };
    long score = distance(p.colorBits, wanted->colorBits) * 8 + distance(p.alphaBits, wanted->alphaBits) * 4 +
                 distance(p.depthBits, wanted->depthBits) * 2 + distance(p.stencilBits, wanted->stencilBits) +
                 distance(p.accumBits, wanted->accumBits);
    if (!best || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}
