// The bodies of the colour-index spanlet members, instantiated by the pick
// tables of their families.
#pragma once
#include <cstring>
#include "ci_spanlets.h"
#include "rendering_context.h"
#include "spanlet_walk.h"

namespace spanlet {

// The integer part of a 16.16 index (arithmetic shift), low byte kept.
inline uint32_t indexByte(uint32_t fixed16) { return static_cast<uint32_t>(static_cast<int32_t>(fixed16) >> 16) & 0xFF; }

inline uint32_t colorEntryOf(const uint8_t* entry) {
  uint32_t v;
  std::memcpy(&v, entry, 4);
  return v;
}

// Walks the covered positions of a chunk with the interpolated index v (flat:
// colorIter red's value at every position) and, when Textured, the next
// texel; each() gets (v, texel) and the position's index within the chunk.
template <bool Smooth, bool Textured, class Each>
inline int walkIndices(uint32_t mask, const SpanletRecord* record, Each&& each) {
  uint32_t v = record->colorIter[0].value;
  const uint32_t slope = Smooth ? record->colorIter[0].slope : 0u;
  const uint8_t* texel = record->texelBuf;
  int position = 0;
  return walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        uint32_t t = 0;
        if constexpr (Textured) t = *texel++;
        each(v, t, position);
      },
      [&] {
        ++position;
        if constexpr (Smooth) v += slope;
      });
}

}  // namespace spanlet

// Colour stages: one 16.16 index per covered colorBuf entry.
template <uint32_t Index>
void __glColorSpanletCi8(uint32_t mask, SpanletRecord* record) {
  using namespace spanlet;
  constexpr uint32_t kTexture = Index & kCiTextureField;
  constexpr bool kTextured = kTexture != 0;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0 && kTexture != kCiTexelReplaces;
  static_assert(kTexture != kCiTextureField && (Index & ColorIndexDither) == 0);
  RenderingContext* ctx = record->spanContext;
  if constexpr (kTextured) ctx->texelFetchProc(mask, record);
  walkIndices<kSmooth, kTextured>(mask, record, [record](uint32_t v, uint32_t t, int position) {
    uint32_t entry = v;
    if constexpr (kTexture == kCiTexelReplaces) entry = t << 16;
    if constexpr (kTexture == kCiTexelAdded) entry = (t << 16) + v;
    std::memcpy(record->colorBuf[position], &entry, 4);
  });
  ctx->afterColorStage(mask, record);
}

// Colour-and-store stages: one index byte per covered pixel.
template <uint32_t Index>
void __glColorStoreSpanletCi8(uint32_t mask, SpanletRecord* record) {
  using namespace spanlet;
  constexpr uint32_t kTexture = Index & kCiTextureField;
  constexpr bool kTextured = kTexture != 0;
  constexpr bool kReplace = kTexture == kCiTexelReplaces;
  constexpr bool kDither = (Index & ColorIndexDither) != 0 && !kReplace;
  constexpr bool kSmooth = (Index & ColorIndexSmooth) != 0 && !kReplace;
  static_assert(kTexture != kCiTextureField && (Index != 0 || kTextured));
  if constexpr (kTextured) record->spanContext->texelFetchProc(mask, record);
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = record->pixelStep;
  const uint32_t* dither = record->ditherPtr;
  const int visited = walkIndices<kSmooth, kTextured>(mask, record, [&](uint32_t v, uint32_t t, int position) {
    uint32_t byte = t;
    if constexpr (!kReplace) byte += indexByte(kDither ? v + dither[position] : v);
    *offsetBy(dest, step * position) = static_cast<uint8_t>(byte);
  });
  if constexpr (kDither) record->ditherPtr += visited;
}

// Stores: the logic operation of the entry's index byte and the stored byte.
template <uint32_t Index>
void __glStoreSpanletCi8(uint32_t mask, SpanletRecord* record) {
  using namespace spanlet;
  constexpr uint32_t kOp = Index & StoreIndexOpMask;
  constexpr bool kDither = (Index & StoreIndexDither) != 0;
  constexpr bool kReadsDest = kOp != LogicCopy && kOp != LogicCopyInverted;
  static_assert(!isWholePixelOp(kOp));
  uint8_t* dest = record->destPtr.ptr;
  const intptr_t step = record->pixelStep;
  const uint32_t* dither = record->ditherPtr;
  const uint8_t(*color)[4] = record->colorBuf;
  int position = 0;
  const int visited = walkChunk(
      mask,
      [&](bool covered) {
        if (!covered) return;
        uint32_t entry = colorEntryOf(color[position]);
        if constexpr (kDither) entry += dither[position];
        uint8_t* p = offsetBy(dest, step * position);
        const uint32_t stored = kReadsDest ? *p : 0u;
        *p = static_cast<uint8_t>(applyLogicOp(kOp, indexByte(entry), stored));
      },
      [&] { ++position; });
  if constexpr (kDither) record->ditherPtr += visited;
}
