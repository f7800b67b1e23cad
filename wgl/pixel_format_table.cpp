// The 30 descriptors the offered formats are drawn from: entry = 10 x depth
// class + 5 x buffering + colour layout.
#include "pixel_formats.h"

namespace {
struct Layout {
  BYTE colorBits, redBits, redShift, greenBits, greenShift, blueBits, blueShift, alphaBits, alphaShift;
};
constexpr Layout kLayouts[5] = {
    {16, 5, 10, 5, 5, 5, 0, 0, 0},   // 5:5:5
    {16, 5, 10, 5, 5, 5, 0, 1, 15},  // 1:5:5:5
    {16, 5, 11, 6, 5, 5, 0, 0, 0},   // 5:6:5
    {32, 8, 16, 8, 8, 8, 0, 0, 0},   // XRGB 8:8:8
    {32, 8, 16, 8, 8, 8, 0, 8, 24},  // ARGB 8:8:8:8
};
// The entries of the first class, 0 to 9, have no depth buffer, and the offers test in
// pixel_formats.cpp passes them over.
constexpr BYTE kDepthBits[3] = {0, 16, 32};
// Single-buffered flags first, double-buffered second.
constexpr DWORD kBufferingFlags[2] = {0x34, 0x25};

// Entry 17 has layout 17 % 5 = 2, which is 5:6:5, buffering (17 / 5) % 2 = 1, double, and depth
// class 17 / 10 = 1, 16 bits.
constexpr PixelFormatDescriptor entry(int index) {
  const Layout& l = kLayouts[index % 5];
  PixelFormatDescriptor p{};
  p.size = sizeof(PixelFormatDescriptor);
  p.version = 1;
  p.flags = kBufferingFlags[(index / 5) % 2];
  p.pixelType = kPfdTypeRgba;
  p.colorBits = l.colorBits;
  p.redBits = l.redBits, p.redShift = l.redShift;
  p.greenBits = l.greenBits, p.greenShift = l.greenShift;
  p.blueBits = l.blueBits, p.blueShift = l.blueShift;
  p.alphaBits = l.alphaBits, p.alphaShift = l.alphaShift;
  p.accumBits = 64;
  p.accumRedBits = p.accumGreenBits = p.accumBlueBits = p.accumAlphaBits = 16;
  p.depthBits = kDepthBits[index / 10];
  p.stencilBits = 8;
  return p;
}
}  // namespace

// The order matters: buildOffered keeps it, so it decides the numbers under which formats are
// offered.
const PixelFormatDescriptor PixelFormatTable[kPixelFormatTableSize] = {
#define E(i) entry(i)
    E(0),  E(1),  E(2),  E(3),  E(4),  E(5),  E(6),  E(7),  E(8),  E(9),
    E(10), E(11), E(12), E(13), E(14), E(15), E(16), E(17), E(18), E(19),
    E(20), E(21), E(22), E(23), E(24), E(25), E(26), E(27), E(28), E(29),
#undef E
};
