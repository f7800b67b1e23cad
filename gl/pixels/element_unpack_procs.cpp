// Element conversions of memory rows into floats: GL_BITMAP bits,
// normalised and packed colour components, raw integers, and the clamps.
#include <cmath>
#include "span_procs.h"
#include "span_access.h"

namespace {
// Turns rows of client memory into float spans for the later pixel steps. Three helpers carry the
// work: convertElements maps one stored element to one float, unpackPacked splits one packed word
// into several floats, and walkBits visits the bits of a bitmap row. The procs supply the element
// type and the conversion, normalising colour components or keeping integers at their raw value.
// The clamp procs work on spans that are already floats. How many elements are handled differs by
// proc: some count pixels, others count all components of the source or the destination.
template <class T, class Convert>
void convertElements(const void* in, void* out, size_t count, Convert convert) {
  GLfloat* to = __glFloatSpan(out);
  for (size_t e = 0; e < count; ++e) to[e] = convert(__glLoadElement<T>(in, e));
}

// One packed pixel into its fields, most significant first.
template <class T, size_t Fields, class Split>
void unpackPacked(const PixelOpRecord* op, const void* in, void* out, Split split) {
  GLfloat* to = __glFloatSpan(out);
  // The count is in pixels, so the output must have room for spanWidth × Fields floats.
  for (size_t i = 0; i < size_t(op->spanWidth); ++i, to += Fields) split(uint32_t(__glLoadElement<T>(in, i)), to);
}

// The product is formed in double and rounded once to float, so a full field such as 31 × 1/31
// comes out as exactly 1.
inline GLfloat field(uint32_t v, double reciprocal) { return static_cast<GLfloat>(double(v) * reciprocal); }
// Each divisor is the largest value of its field: 5 bits reach 31, 10 bits reach 1023.
constexpr double k1 = 1.0, k3 = 1.0 / 3.0, k7 = 1.0 / 7.0, k15 = 1.0 / 15.0, k31 = 1.0 / 31.0, k63 = 1.0 / 63.0,
                 k255 = 1.0 / 255.0, k1023 = 1.0 / 1023.0;

// The bits of a GL_BITMAP row in order, from the source bit offset.
template <class Keep>
void walkBits(const PixelOpRecord* op, const void* in, Keep keep) {
  const uint8_t* bytes = static_cast<const uint8_t*>(in);
  const uint32_t lsbFirst = op->source.lsbFirst;
  // A negative offset counts as zero.
  const size_t offset = size_t(op->source.bitOffset > 0 ? op->source.bitOffset : 0);
  // Walks the source width, not spanWidth, because a zoomed row may pass over pixels; keep returns
  // false to stop early.
  for (size_t i = 0; i < size_t(op->width); ++i) {
    const size_t bit = offset + i;
    const unsigned p = unsigned(bit & 7);
    // With offset 3, pixel 6 is bit 9: byte 1, position 1, so mask 0x02 when the low bit comes
    // first and 0x40 otherwise.
    const uint8_t mask = lsbFirst ? uint8_t(1u << p) : uint8_t(0x80u >> p);
    if (!keep(i, (bytes[bit >> 3] & mask) != 0)) return;
  }
}

void clampUnit(RenderingContext* ctx, void* out, const void* in, size_t count) {
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  const GLfloat one = ctx->constOne;
  for (size_t e = 0; e < count; ++e) {
    const GLfloat v = from[e];
    // NaN fails both comparisons and becomes 0. Each element is read before its slot is written,
    // so the input and output may be the same span.
    to[e] = v > one ? one : v >= 0.0f ? v : 0.0f;
  }
}
}  // namespace

void __glUnpackBitmapToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  GLfloat* to = __glFloatSpan(out);
  const GLfloat one = ctx->constOne;
  walkBits(op, in, [&](size_t i, bool set) {
    to[i] = set ? one : 0.0f;
    return true;
  });
}

void __glUnpackBitmapToFloatZoomed(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  GLfloat* to = __glFloatSpan(out);
  const GLfloat one = ctx->constOne;
  // runs[k] is the distance in source pixels from kept pixel k to the next one. Runs of 2 and 3
  // keep pixels 0, 2 and 5.
  const int32_t* runs = op->zoomRuns;
  size_t kept = 0;
  // Starting at 1 makes the first pixel a kept one.
  int32_t countdown = 1;
  walkBits(op, in, [&](size_t, bool set) {
    if (--countdown > 0) return true;
    to[kept] = set ? one : 0.0f;
    countdown = runs[kept];
    // Stops once the span is full. The test follows the write, so spanWidth must be at least 1.
    return ++kept < size_t(op->spanWidth);
  });
}

void __glUnpackUByteToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  // Normalisation is a lookup, so the result is whatever the context's 256-entry table holds for
  // the byte.
  const GLfloat* table = ctx->byteToFloat;
  convertElements<uint8_t>(in, out, __glSourceElements(op), [table](uint8_t b) { return table[b]; });
}
void __glUnpackByteToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat s = ctx->ubyteMaxInverse;
  // 2b + 1 maps the signed range evenly around zero: −128 gives −255 and 127 gives 255, so a scale
  // of 1/255 yields −1 to 1. Zero becomes 1/255, not 0.
  convertElements<int8_t>(in, out, __glSourceElements(op), [s](int8_t b) { return GLfloat(2 * b + 1) * s; });
}
void __glUnpackUShortToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat s = ctx->ushortMaxInverse;
  convertElements<uint16_t>(in, out, __glSourceElements(op), [s](uint16_t u) { return GLfloat(u) * s; });
}
void __glUnpackShortToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat s = ctx->ushortMaxInverse;
  // The same mapping for 16 bits: −32768 gives −65535 and 32767 gives 65535. The sum is formed in
  // int, so it cannot overflow.
  convertElements<int16_t>(in, out, __glSourceElements(op), [s](int16_t v) { return GLfloat(2 * v + 1) * s; });
}
void __glUnpackUIntToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat s = ctx->uintMaxInverse;
  // A float has 24 significant bits, so large values round before scaling: 4294967295 becomes
  // 4294967296.
  convertElements<uint32_t>(in, out, __glSourceElements(op), [s](uint32_t u) { return GLfloat(u) * s; });
}
void __glUnpackIntToFloat(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  const double s = ctx->uintMaxInverse;
  convertElements<int32_t>(in, out, __glSourceElements(op),
                           [s](int32_t v) { return GLfloat(double(2 * int64_t(v) + 1) * s); });
}

void __glUnpack332ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint8_t, 3>(op, in, out, [](uint32_t p, GLfloat* f) {
    // The two-bit blue field has its own divisor, so 0xE3 gives 1, 0, 1.
    f[0] = field(p >> 5, k7), f[1] = field((p >> 2) & 7, k7), f[2] = field(p & 3, k3);
  });
}
void __glUnpack4444ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    f[0] = field(p >> 12, k15), f[1] = field((p >> 8) & 15, k15), f[2] = field((p >> 4) & 15, k15);
    f[3] = field(p & 15, k15);
  });
}
void __glUnpack5551ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    // Alpha is the lowest bit here, so the colour fields sit one bit higher than in the X1555
    // layout.
    f[0] = field(p >> 11, k31), f[1] = field((p >> 6) & 31, k31), f[2] = field((p >> 1) & 31, k31);
    f[3] = field(p & 1, k1);
  });
}
void __glUnpack8888ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint32_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    // Red is the top byte of the loaded 32-bit value, so its place in memory depends on the byte
    // order.
    f[0] = field(p >> 24, k255), f[1] = field((p >> 16) & 255, k255), f[2] = field((p >> 8) & 255, k255);
    f[3] = field(p & 255, k255);
  });
}
void __glUnpack1010102ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint32_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    f[0] = field(p >> 22, k1023), f[1] = field((p >> 12) & 1023, k1023), f[2] = field((p >> 2) & 1023, k1023);
    // Two bits of alpha give 0, 1/3, 2/3 or 1.
    f[3] = field(p & 3, k3);
  });
}
void __glUnpack565ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 3>(op, in, out, [](uint32_t p, GLfloat* f) {
    // Green has six bits and its own divisor.
    f[0] = field(p >> 11, k31), f[1] = field((p >> 5) & 63, k63), f[2] = field(p & 31, k31);
  });
}
void __glUnpackX1555ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 3>(op, in, out, [](uint32_t p, GLfloat* f) {
    // The top bit is ignored, and three floats are written per pixel instead of four.
    f[0] = field((p >> 10) & 31, k31), f[1] = field((p >> 5) & 31, k31), f[2] = field(p & 31, k31);
  });
}
void __glUnpackARGB1555ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    // Alpha leads the word but is written last, so the output order stays red, green, blue, alpha.
    f[0] = field((p >> 10) & 31, k31), f[1] = field((p >> 5) & 31, k31), f[2] = field(p & 31, k31);
    f[3] = field(p >> 15, k1);
  });
}
void __glUnpackARGB4444ToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  unpackPacked<uint16_t, 4>(op, in, out, [](uint32_t p, GLfloat* f) {
    // 0xF841 gives 8/15, 4/15, 1/15 and alpha 1.
    f[0] = field((p >> 8) & 15, k15), f[1] = field((p >> 4) & 15, k15), f[2] = field(p & 15, k15);
    f[3] = field(p >> 12, k15);
  });
}

void __glUByteToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // Raw values without normalising, one element per pixel: 200 becomes 200.0.
  convertElements<uint8_t>(in, out, size_t(op->spanWidth), [](uint8_t v) { return GLfloat(v); });
}
void __glByteToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertElements<int8_t>(in, out, size_t(op->spanWidth), [](int8_t v) { return GLfloat(v); });
}
void __glUShortToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertElements<uint16_t>(in, out, size_t(op->spanWidth), [](uint16_t v) { return GLfloat(v); });
}
void __glShortToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertElements<int16_t>(in, out, size_t(op->spanWidth), [](int16_t v) { return GLfloat(v); });
}
void __glUIntToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // Integers above 2^24 may round: 16777217 becomes 16777216.
  convertElements<uint32_t>(in, out, size_t(op->spanWidth), [](uint32_t v) { return GLfloat(v); });
}
void __glIntToFloat(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  convertElements<int32_t>(in, out, size_t(op->spanWidth), [](int32_t v) { return GLfloat(v); });
}
void __glUIntToFloatB(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  // Converts like __glUIntToFloat but counts source elements, so pixels with several components
  // are covered.
  convertElements<uint32_t>(in, out, __glSourceElements(op), [](uint32_t v) { return GLfloat(v); });
}

void __glClampUnitUnpack(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  // Sized by the source elements, while the pack form below is sized by the destination's; the two
  // counts can differ for one record.
  clampUnit(ctx, out, in, __glSourceElements(op));
}
void __glClampUnitPack(RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out) {
  clampUnit(ctx, out, in, __glDestElements(op));
}
void __glClampNonNegativePack(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat* from = __glFloatSpan(in);
  GLfloat* to = __glFloatSpan(out);
  // There is no upper limit, so values above 1 pass through. Negative values and NaN become 0.
  for (size_t e = 0, n = __glDestElements(op); e < n; ++e) to[e] = from[e] >= 0.0f ? from[e] : 0.0f;
}
