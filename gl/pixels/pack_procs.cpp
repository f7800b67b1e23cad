// The packers: floats of the pipeline into the elements of a client type.
// Colour components round (unsigned) or floor half the unsigned scale
// (signed); packed-pixel fields truncate; indices and stencil values keep
// their low bits; GL_BITMAP rows set a bit for each odd value. Values beyond
// an element's range saturate, NaN gives 0.
#include <algorithm>
#include <cmath>
#include <limits>
#include "span_access.h"
#include "span_procs.h"
#include "gl/state/float_conversion.h"

namespace {
int64_t truncate64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return int64_t(v);
}

// c × maximum + 0.5 truncated, within [0, maximum].
template <class Word>
void packUnsigned(PixelOpRecord* op, const void* in, void* out, double maximum, double limit) {
  const GLfloat* from = __glFloatSpan(in);
  const size_t n = __glDestElements(op);
  for (size_t i = 0; i < n; ++i) {
    const double v = __glClampRange(double(from[i]) * maximum + 0.5, 0.0, limit);
    __glStoreElement<Word>(out, i, Word(v));
  }
}

// floor(c × maximum × 0.5), within the signed range.
template <class Word>
void packSigned(PixelOpRecord* op, const void* in, void* out, double maximum) {
  const GLfloat* from = __glFloatSpan(in);
  const size_t n = __glDestElements(op);
  const double high = double(std::numeric_limits<Word>::max()), low = double(std::numeric_limits<Word>::min());
  for (size_t i = 0; i < n; ++i) {
    const double v = __glClampRange(std::floor(double(from[i]) * maximum * 0.5), low, high);
    __glStoreElement<Word>(out, i, Word(v));
  }
}

// The value truncated, its low bits stored; `keep` clears a signed type's sign bit.
template <class Word>
void packLowBits(size_t count, const void* in, void* out, uint64_t keep) {
  const GLfloat* from = __glFloatSpan(in);
  for (size_t i = 0; i < count; ++i) __glStoreElement<Word>(out, i, Word(uint64_t(truncate64(from[i])) & keep));
}

// One field of a packed pixel: the input float it takes, its maximum
// (0: a 1-bit field taking the low bit of the truncated value) and position.
struct Field {
  int8_t input;
  uint16_t maximum;
  uint8_t shift;
};
struct PackedLayout {
  int8_t inputs;
  uint32_t fixedBits;
  Field fields[4];
  int8_t fieldCount;
};

uint32_t fieldBits(const Field& f, GLfloat c) {
  if (f.maximum == 0) return uint32_t(truncate64(c) & 1) << f.shift;
  const double v = __glClampRange(double(c) * f.maximum, 0.0, double(f.maximum));
  return uint32_t(v) << f.shift;
}

template <class Word, const PackedLayout& L>
void packPixels(RenderingContext*, PixelOpRecord* op, const void* in, void* out) {
  const GLfloat* from = __glFloatSpan(in);
  for (int32_t i = 0; i < op->spanWidth; ++i, from += L.inputs) {
    uint32_t w = L.fixedBits;
    for (int k = 0; k < L.fieldCount; ++k) w |= fieldBits(L.fields[k], from[L.fields[k].input]);
    __glStoreElement<Word>(out, size_t(i), Word(w));
  }
}

constexpr PackedLayout k332{3, 0, {{0, 7, 5}, {1, 7, 2}, {2, 3, 0}}, 3};
constexpr PackedLayout k4444{4, 0, {{0, 15, 12}, {1, 15, 8}, {2, 15, 4}, {3, 15, 0}}, 4};
constexpr PackedLayout k5551{4, 0, {{0, 31, 11}, {1, 31, 6}, {2, 31, 1}, {3, 0, 0}}, 4};
constexpr PackedLayout k8888{4, 0, {{0, 255, 24}, {1, 255, 16}, {2, 255, 8}, {3, 255, 0}}, 4};
constexpr PackedLayout k1010102{4, 0, {{0, 1023, 22}, {1, 1023, 12}, {2, 1023, 2}, {3, 3, 0}}, 4};
constexpr PackedLayout k565{3, 0, {{0, 31, 11}, {1, 63, 5}, {2, 31, 0}}, 3};
constexpr PackedLayout k1555Opaque{3, 0x8000, {{0, 31, 10}, {1, 31, 5}, {2, 31, 0}}, 3};
constexpr PackedLayout kArgb1555{4, 0, {{3, 0, 15}, {0, 31, 10}, {1, 31, 5}, {2, 31, 0}}, 4};
constexpr PackedLayout kArgb4444{4, 0, {{3, 15, 12}, {0, 15, 8}, {1, 15, 4}, {2, 15, 0}}, 4};
}  // namespace

#define KORVEL_PACKER(name) \
  void name([[maybe_unused]] RenderingContext* ctx, PixelOpRecord* op, const void* in, void* out)

KORVEL_PACKER(__glFloatToUByteScaled) { packUnsigned<uint8_t>(op, in, out, ctx->ubyteMax, 255.0); }
KORVEL_PACKER(__glFloatToUShortScaled) { packUnsigned<uint16_t>(op, in, out, ctx->ushortMax, 65535.0); }
KORVEL_PACKER(__glFloatToUIntScaled) { packUnsigned<uint32_t>(op, in, out, ctx->uintMax, 4294967295.0); }
KORVEL_PACKER(__glFloatToByteScaled) { packSigned<int8_t>(op, in, out, ctx->ubyteMax); }
KORVEL_PACKER(__glFloatToShortScaled) { packSigned<int16_t>(op, in, out, ctx->ushortMax); }
KORVEL_PACKER(__glFloatToIntScaled) { packSigned<int32_t>(op, in, out, ctx->uintMax); }

KORVEL_PACKER(__glPackRGB332) { packPixels<uint8_t, k332>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGBA4444) { packPixels<uint16_t, k4444>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGBA5551) { packPixels<uint16_t, k5551>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGBA8888) { packPixels<uint32_t, k8888>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGBA1010102) { packPixels<uint32_t, k1010102>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGB565) { packPixels<uint16_t, k565>(ctx, op, in, out); }
KORVEL_PACKER(__glPackRGB1555Opaque) { packPixels<uint16_t, k1555Opaque>(ctx, op, in, out); }
KORVEL_PACKER(__glPackARGB1555) { packPixels<uint16_t, kArgb1555>(ctx, op, in, out); }
KORVEL_PACKER(__glPackARGB4444) { packPixels<uint16_t, kArgb4444>(ctx, op, in, out); }

KORVEL_PACKER(__glPackUByteSpan) { packLowBits<uint8_t>(size_t(op->spanWidth), in, out, 0xFF); }
KORVEL_PACKER(__glPackByteSpan) { packLowBits<uint8_t>(size_t(op->spanWidth), in, out, 0x7F); }
KORVEL_PACKER(__glPackUShortSpan) { packLowBits<uint16_t>(size_t(op->spanWidth), in, out, 0xFFFF); }
KORVEL_PACKER(__glPackShortSpan) { packLowBits<uint16_t>(size_t(op->spanWidth), in, out, 0x7FFF); }
KORVEL_PACKER(__glPackUIntSpan) { packLowBits<uint32_t>(size_t(op->spanWidth), in, out, 0xFFFFFFFFu); }
KORVEL_PACKER(__glPackIntSpan) { packLowBits<uint32_t>(size_t(op->spanWidth), in, out, 0x7FFFFFFFu); }

KORVEL_PACKER(__glPackUByteComponents) { packLowBits<uint8_t>(__glDestElements(op), in, out, 0xFF); }
KORVEL_PACKER(__glPackUShortComponents) { packLowBits<uint16_t>(__glDestElements(op), in, out, 0xFFFF); }
KORVEL_PACKER(__glPackUIntComponents) { packLowBits<uint32_t>(__glDestElements(op), in, out, 0xFFFFFFFFu); }

// Pixel i is bit (bitOffset + i) of the row, from 0x80 down (or from 0x01 up
// with LSB first); a partial byte keeps every bit outside the row.
KORVEL_PACKER(__glPackBitmapSpan) {
  const GLfloat* from = __glFloatSpan(in);
  uint8_t* to = static_cast<uint8_t*>(out);
  const bool lsbFirst = op->dest.lsbFirst != 0;
  int32_t position = op->dest.bitOffset & 7;
  for (int32_t i = 0; i < op->spanWidth; ++to) {
    const int32_t n = std::min(8 - position, op->spanWidth - i);
    uint8_t bits = 0, mask = 0;
    for (int32_t j = 0; j < n; ++j, ++i) {
      const int32_t p = position + j;
      const uint8_t m = uint8_t(lsbFirst ? 1u << p : 0x80u >> p);
      mask |= m;
      if (truncate64(from[i]) & 1) bits |= m;
    }
    *to = n == 8 ? bits : uint8_t((*to & ~mask) | bits);
    position = 0;
  }
}
#undef KORVEL_PACKER
