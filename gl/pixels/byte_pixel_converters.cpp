// Unsigned-byte client pixels straight to the 16-bit texel layouts and the
// board's 32-bit blue-green-red-alpha layout: shifts and masks, high bits
// kept.
#include "span_procs.h"
#include "span_access.h"

namespace {
// Packs rows of unsigned-byte pixels into 16-bit or 32-bit texels. A converter gives convertBytes
// its element type, the bytes it consumes per pixel and a lambda that packs one pixel;
// convertBytes then walks op->spanWidth pixels and stores the results by pixel index. The lambdas
// lean on the small packing helpers, which fix where each channel lands, and luminance input feeds
// red, green and blue alike. The context goes unused, so nothing is shared between calls. The
// closing span copy bypasses this path for pixels that need no repacking.
template <class Element, size_t InputBytes, class Form>
void convertBytes(const PixelOpRecord* op, const void* in, void* out, Form form) {
  const uint8_t* p = static_cast<const uint8_t*>(in);
  // The width is cast to size_t, so it must not be negative; zero writes nothing. The packed value
  // is 32 bits wide and Element keeps its low bits, which hold the whole texel in the 16-bit
  // layouts.
  for (size_t i = 0; i < size_t(op->spanWidth); ++i, p += InputBytes) __glStoreElement<Element>(out, i, Element(form(p)));
}

// Truncates instead of rounding: 255 gives 31 and 7 gives 0. The result fits its field, so the
// packers need no mask.
constexpr uint32_t bits5(uint8_t v) { return v >> 3; }
constexpr uint32_t bits6(uint8_t v) { return v >> 2; }
constexpr uint32_t bits4(uint8_t v) { return v >> 4; }

// For 255, 128, 8 the fields are 31, 32 and 1, which gives 0xFC01.
constexpr uint32_t rgb565(uint8_t r, uint8_t g, uint8_t b) { return bits5(r) << 11 | bits6(g) << 5 | bits5(b); }
constexpr uint32_t rgb555(uint8_t r, uint8_t g, uint8_t b) {
  // Input without alpha sets the top bit, the one argb1555 uses for alpha, so the texel counts as
  // opaque.
  return 0x8000u | bits5(r) << 10 | bits5(g) << 5 | bits5(b);
}
constexpr uint32_t argb1555(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // One bit of alpha remains: 127 becomes 0 and 128 becomes 1.
  return uint32_t(a >> 7) << 15 | bits5(r) << 10 | bits5(g) << 5 | bits5(b);
}
constexpr uint32_t argb4444(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Alpha 255 with colour 0x80, 0x40, 0x1F gives 0xF841.
  return bits4(a) << 12 | bits4(r) << 8 | bits4(g) << 4 | bits4(b);
}
constexpr uint32_t argb8888(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // The casts come before the shifts because a uint8_t promotes to signed int, where an alpha of
  // 128 or more would reach the sign bit.
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
}  // namespace

void __glConvertLToPixel565(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 1>(op, in, out, [](const uint8_t* p) { return rgb565(p[0], p[0], p[0]); });
}
void __glConvertRgbToPixel565(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 3>(op, in, out, [](const uint8_t* p) { return rgb565(p[0], p[1], p[2]); });
}
void __glConvertRgbBToPixel565(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // The step of four passes over the fourth byte, which is dropped; the 1555 and 4444 RGBA
  // converters keep it as alpha.
  convertBytes<uint16_t, 4>(op, in, out, [](const uint8_t* p) { return rgb565(p[0], p[1], p[2]); });
}
void __glConvertLToPixel1555(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 1>(op, in, out, [](const uint8_t* p) { return rgb555(p[0], p[0], p[0]); });
}
void __glConvertRgbToPixel1555(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 3>(op, in, out, [](const uint8_t* p) { return rgb555(p[0], p[1], p[2]); });
}
void __glConvertRgbBToPixel1555(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 4>(op, in, out, [](const uint8_t* p) { return rgb555(p[0], p[1], p[2]); });
}
void __glConvertLaToPixel1555(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // Byte 0 is the grey and byte 1 the alpha.
  convertBytes<uint16_t, 2>(op, in, out, [](const uint8_t* p) { return argb1555(p[0], p[0], p[0], p[1]); });
}
void __glConvertRgbaToPixel1555(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 4>(op, in, out, [](const uint8_t* p) { return argb1555(p[0], p[1], p[2], p[3]); });
}
void __glConvertLaToPixel4444(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 2>(op, in, out, [](const uint8_t* p) { return argb4444(p[0], p[0], p[0], p[1]); });
}
void __glConvertRgbaToPixel4444(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint16_t, 4>(op, in, out, [](const uint8_t* p) { return argb4444(p[0], p[1], p[2], p[3]); });
}
void __glConvertRgbToPixelARGB8888(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint32_t, 3>(op, in, out, [](const uint8_t* p) { return argb8888(p[0], p[1], p[2], 0xFF); });
}
void __glConvertBgrToPixelARGB8888(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // Blue comes first in memory, so bytes 2 and 0 trade places on the way in.
  convertBytes<uint32_t, 3>(op, in, out, [](const uint8_t* p) { return argb8888(p[2], p[1], p[0], 0xFF); });
}
void __glConvertRgbaToPixelARGB8888(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertBytes<uint32_t, 4>(op, in, out, [](const uint8_t* p) { return argb8888(p[0], p[1], p[2], p[3]); });
}

void __glCopySpanBytes(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // The source pixel must already have the destination's layout, and the two spans must not
  // overlap, as memcpy requires.
  std::memcpy(out, in, size_t(op->spanWidth) * size_t(op->source.pixelBytes));
}
