// Per-pixel fog of the colorBuf entries. The plain forms read fogIter as the
// fog factor x 255 (255: no fog); the Nicest forms as the eye-space z, from
// which they compute the factor of the fog mode.
#include <cmath>
#include "gl/fills/fill_arithmetic.h"
#include "spanlet_stages.h"
#include "spanlet_tables.h"
#include "spanlet_walk.h"

using namespace spanlet;

namespace {

// Blends fog into the colour entries of a chunk, in place, before the record passes to
// afterFogStage. The four stage procedures differ only in the per-entry function they hand to
// fogChunk, which walks the mask and steps the fog value. RGBA entries are mixed byte by byte with
// the fog colour, while index entries are 16.16 numbers that get a share of the fog index added.
constexpr double kE = 2.718281828459045;

inline uint32_t factorByte(uint32_t value) { return saturatedInteger(value, 255); }

// The factor (1: no fog) at eye distance |z|, held to [0, 1].
float nicestFactor(const RenderingContext* ctx, uint32_t value) {
  // The value is signed 16.16: 0xFFFE8000 is -1.5 and gives a distance of 1.5.
  const double z = std::fabs(static_cast<int32_t>(value) / 65536.0);
  double f;
  switch (ctx->fogMode) {
    case GL_EXP: f = std::pow(kE, -ctx->fogDensity * z); break;
    case GL_EXP2: {
      const double dz = ctx->fogDensity * z;
      f = std::pow(kE, -(dz * dz));
      break;
    }
    // Linear fog: with fogEnd 10 and fogLinearScale 0.125, z = 6 gives 0.5, and z beyond 10 goes
    // negative and is held to 0 below.
    default: f = (ctx->fogEnd - z) * ctx->fogLinearScale; break;
  }
  // Written as a negation so that a NaN also ends as 0 and never reaches the conversions to
  // integer.
  if (!(f > 0.0)) return 0.0f;
  return f > 1.0 ? 1.0f : static_cast<float>(f);
}

// Walks the covered entries with the fog value of each position.
template <class Fog>
void fogChunk(uint32_t mask, SpanletRecord* record, Fog&& fog) {
  uint32_t value = record->fogIter.value;
  const uint32_t slope = record->fogIter.slope;
  uint8_t(*entry)[4] = record->colorBuf;
  walkChunk(
      mask, [&](bool covered) { if (covered) fog(*entry, value); },
      [&] {
        // Stepped for uncovered positions too, so entry and fog value stay matched to the mask
        // bit.
        ++entry;
        value += slope;
      });
  record->spanContext->afterFogStage(mask, record);
}

inline int32_t indexOf(const uint8_t* entry) {
  int32_t v;
  std::memcpy(&v, entry, 4);
  return v;
}
inline void setIndex(uint8_t* entry, uint32_t v) { std::memcpy(entry, &v, 4); }

}  // namespace

void __glFogSpanletRgba(uint32_t mask, SpanletRecord* record) {
  const uint8_t* fogColor = record->spanContext->fogColorBytes;
  fogChunk(mask, record, [fogColor](uint8_t* entry, uint32_t value) {
    const uint32_t f = factorByte(value);
    // The weights f and 255 - f add up to 255; byte 3, the alpha, keeps its value.
    for (int c = 0; c < 3; ++c) entry[c] = static_cast<uint8_t>(mulByte(entry[c], f) + mulByte(fogColor[c], 255 - f));
  });
}

void __glFogSpanletIndex(uint32_t mask, SpanletRecord* record) {
  const uint32_t fogIndex = record->spanContext->fogIndexByte;
  fogChunk(mask, record, [fogIndex](uint8_t* entry, uint32_t value) {
    const uint32_t f = factorByte(value);
    // The shift puts the weighted fog index in the integer part, leaving the entry's fraction bits
    // alone.
    setIndex(entry, static_cast<uint32_t>(indexOf(entry)) + (mulByte(255 - f, fogIndex) << 16));
  });
}

void __glFogSpanletRgbaNicest(uint32_t mask, SpanletRecord* record) {
  const RenderingContext* ctx = record->spanContext;
  fogChunk(mask, record, [ctx](uint8_t* entry, uint32_t value) {
    const float f = nicestFactor(ctx, value);
    for (int c = 0; c < 3; ++c) {
      // Entry 200, fog byte 100 and f = 0.25 give 50 + 75 = 125; adding 0.5 makes the truncation
      // round to nearest.
      const float v = entry[c] * f + ctx->fogColorBytes[c] * (1.0f - f);
      entry[c] = static_cast<uint8_t>(static_cast<uint32_t>(v + 0.5f));
    }
  });
}

void __glFogSpanletIndexNicest(uint32_t mask, SpanletRecord* record) {
  const RenderingContext* ctx = record->spanContext;
  fogChunk(mask, record, [ctx](uint8_t* entry, uint32_t value) {
    const float f = nicestFactor(ctx, value);
    setIndex(entry, static_cast<uint32_t>(indexOf(entry)) + toFixed16((1.0f - f) * ctx->fogIndex));
  });
}
