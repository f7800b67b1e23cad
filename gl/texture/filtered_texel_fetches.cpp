// The filtered texel-fetch spanlets: one texel per covered position of a
// chunk into texelBuf, through the context's samplers. One template over
// the coordinate frame and the record kind.
#include "filtered_texel_fetches.h"
#include <bit>
#include "rendering_context.h"
#include "span_fixed_point.h"

namespace {
// Fetches one filtered texel for each covered position of a 32-position chunk and packs the
// results into texelBuf with no gaps. The affine frame walks all 32 positions in one pass. The
// other frames divide by q at the chunk start and after each 16 positions, then step linearly
// between those points. walkPositions chooses the sampler for a position, and writeRecord cuts its
// four bytes down to the record kind. The output pointer passes through each helper and back, so
// the second half continues where the first stopped.
enum class Frame { Affine, Persp, MinMag, Mipmap };
enum class Output { A, Index, RGB, RGBA };

// Returns the position after the record, which keeps the output packed: one byte for A (texel byte
// 3) and Index (byte 0), three or four for the colour kinds.
template <Output K>
inline uint8_t* writeRecord(uint8_t* out, const uint8_t* texel) {
  if constexpr (K == Output::A) {
    *out = texel[3];
    return out + 1;
  } else if constexpr (K == Output::Index) {
    *out = texel[0];
    return out + 1;
  } else {
    constexpr int kBytes = K == Output::RGB ? 3 : 4;
    for (int c = 0; c < kBytes; ++c) out[c] = texel[c];
    return out + kBytes;
  }
}

inline uint32_t fix(double x) { return __glFixed16(x); }
inline float reciprocal(float q) { return __glPerspectiveReciprocal(q); }

// Unit 0 is what the picker examined and the only unit the span path samples.
inline const TextureObject* sampledTexture(const SpanletRecord* record) {
  return record->spanContext->currentTexture[0];
}

// Positions first to first + 15 of the chunk (bit 31 - position) with
// coordinates stepping from s, t; the output position continues at out.
// Every position of the run covered: no mask test a position.
template <Output K>
uint8_t* walkCovered(int count, uint32_t s, uint32_t t, uint32_t sStep, uint32_t tStep, const TextureObject* texture,
                     const RenderingContext* ctx, uint8_t* out) {
  const TexelFilterProc sample = ctx->minFilterProc;
  for (int p = 0; p < count; ++p) {
    // Bytes the sampler leaves unwritten keep these defaults: colour 0 and alpha 255.
    uint8_t texel[4] = {0, 0, 0, 255};
    sample(texture, 0, int32_t(s), int32_t(t), texel);
    out = writeRecord<K>(out, texel);
    // Unsigned stepping wraps modulo 2^32, so a negative slope works as two's complement and no
    // signed overflow can occur.
    s += sStep;
    t += tStep;
  }
  return out;
}

template <Frame F, Output K>
uint8_t* walkPositions(uint32_t mask, int first, int count, uint32_t s, uint32_t t, uint32_t sStep, uint32_t tStep,
                       float lod, float lodStep, const TextureObject* texture, const RenderingContext* ctx,
                       uint8_t* out) {
  if constexpr (F == Frame::Affine || F == Frame::Persp) {
    // A count other than 32 is taken to be 16: first = 16 gives 0x0000FFFF, the second half of the
    // chunk.
    const uint32_t run = count == 32 ? ~0u : 0xFFFF0000u >> first;
    if ((mask & run) == run) return walkCovered<K>(count, s, t, sStep, tStep, texture, ctx, out);
  }
  for (int p = first; p < first + count; ++p) {
    const uint32_t bit = 0x80000000u >> p;
    // Stops once neither this position nor a later one is covered: with mask 0xF0000000 the walk
    // ends at p = 4.
    if (!(mask & (bit | (bit - 1)))) break;
    if (mask & bit) {
      uint8_t texel[4] = {0, 0, 0, 255};
      if constexpr (F == Frame::Affine || F == Frame::Persp) {
        ctx->minFilterProc(texture, 0, int32_t(s), int32_t(t), texel);
      } else {
        // Written as a negated test so that a NaN lod takes the magnification filter.
        if (!(lod > texture->lodThreshold)) {
          ctx->magFilterProc(texture, 0, int32_t(s), int32_t(t), texel);
        } else if constexpr (F == Frame::MinMag) {
          ctx->minFilterProc(texture, 0, int32_t(s), int32_t(t), texel);
        } else {
          // Half of a piecewise-linear log2 with 16 fraction bits, read from the float's exponent
          // and top 15 mantissa bits. A lod of 6 has e = 2 and mantissa fraction 0.5, so level is
          // 0x10000 | 0x4000, which is 1.25.
          const uint32_t bits = std::bit_cast<uint32_t>(lod);
          const int32_t e = int32_t((bits >> 23) & 255) - 127;
          const int32_t level = int32_t(uint32_t(e) << 15) | int32_t((bits >> 8) & 0x7FFF);
          ctx->minFilterProc(texture, level, int32_t(s), int32_t(t), texel);
        }
      }
      out = writeRecord<K>(out, texel);
    }
    // lod, s and t step on uncovered positions too, since they follow the position and not the
    // output.
    if constexpr (F == Frame::MinMag || F == Frame::Mipmap) lod = lod + lodStep;
    s += sStep;
    t += tStep;
  }
  return out;
}

template <Frame F, Output K>
void fetchTexelsFiltered(uint32_t mask, SpanletRecord* record) {
  const RenderingContext* ctx = record->spanContext;
  const TextureObject* texture = sampledTexture(record);
  uint8_t* out = record->texelBuf;
  if constexpr (F == Frame::Affine) {
    walkPositions<F, K>(mask, 0, 32, record->texS.value, record->texT.value, record->texS.slope, record->texT.slope,
                        0.0f, 0.0f, texture, ctx, out);
  } else {
    constexpr bool kLod = F == Frame::MinMag || F == Frame::Mipmap;
    float q = record->texQ.value, sq = record->texSQ.value, tq = record->texTQ.value, lq = record->texLod.value;
    float r = reciprocal(q);
    float s0 = sq * r, t0 = tq * r, l0 = kLod ? lq * r : 0.0f;
    for (int half = 0; half < 2; ++half) {
      // With no covered position in the second half, its division and walk are skipped.
      if (half == 1 && !(mask & 0xFFFFu)) break;
      q += record->texQ.halfChunkSlope;
      sq += record->texSQ.halfChunkSlope;
      tq += record->texTQ.halfChunkSlope;
      float s1 = 0.0f, t1 = 0.0f, l1 = 0.0f;
      if constexpr (kLod) {
        lq += record->texLod.halfChunkSlope;
        // q not positive (or a tiny denormal) at the end of the half: the
        // end values are zero.
        if (std::bit_cast<int32_t>(q) >= 0x3FFFFF) {
          r = reciprocal(q);
          s1 = sq * r, t1 = tq * r, l1 = lq * r;
        }
      } else {
        r = reciprocal(q);
        s1 = sq * r, t1 = tq * r;
      }
      // A sixteenth of the change over the half: s from 10 to 26 gives a slope of 1 before
      // conversion. In these frames the record's slope fields are outputs, overwritten for each
      // half walked.
      record->texS.slope = fix(double((s1 - s0) * 0.0625f));
      record->texT.slope = fix(double((t1 - t0) * 0.0625f));
      const float lodStep = kLod ? (l1 - l0) * 0.0625f : 0.0f;
      // Each half starts from its divided float value, so rounding of the fixed-point steps does
      // not carry over from the first half.
      out = walkPositions<F, K>(mask, half * 16, 16, fix(double(s0)), fix(double(t0)), record->texS.slope,
                                record->texT.slope, l0, lodStep, texture, ctx, out);
      s0 = s1, t0 = t1, l0 = l1;
    }
  }
}
}  // namespace

#define FILTERED_FETCH(frame, kind)                                             \
  void __glFetchTexelsFiltered##frame##kind(uint32_t mask, SpanletRecord* record) { \
    fetchTexelsFiltered<Frame::frame, Output::kind>(mask, record);              \
  }
#define FILTERED_FRAME(frame) \
  FILTERED_FETCH(frame, A) FILTERED_FETCH(frame, Index) FILTERED_FETCH(frame, RGB) FILTERED_FETCH(frame, RGBA)
FILTERED_FRAME(Affine)
FILTERED_FRAME(Persp)
FILTERED_FRAME(MinMag)
FILTERED_FRAME(Mipmap)
#undef FILTERED_FRAME
#undef FILTERED_FETCH
