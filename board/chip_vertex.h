// Writing one vertex of the chip's command stream. A form names the words
// it carries; the words of attributes it lacks are left as the buffer held
// them.
#pragma once
#include <cstdint>
#include <cstring>
#include "board/board_emitters.h"

constexpr uint32_t kFormTexture = 0x1;     // rhw and s, t of unit 0
constexpr uint32_t kFormFog = 0x2;         // fog word
constexpr uint32_t kFormUnit1 = 0x4;       // s, t of unit 1
constexpr uint32_t kFormOffset = 0x8;      // z plus the depth offset

constexpr uint32_t chipVertexWords(uint32_t form) {
  return (form & kFormUnit1) ? kChipVertex10Words : (form & (kFormTexture | kFormFog)) ? kChipVertex8Words : kChipVertex4Words;
}

inline uint32_t chipWord(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

inline void writeChipXY(const RenderingContext* ctx, uint32_t* out, const VertexRecord* v) {
  out[kChipX] = chipWord(v->winCoords[0] + ctx->boardWindowOffset[0]);
  out[kChipY] = chipWord(v->winCoords[1] + ctx->boardWindowOffset[1]);
}

template <uint32_t kForm>
void writeChipVertex(const RenderingContext* ctx, uint32_t* out, const VertexRecord* v, uint32_t color, float offset) {
  writeChipXY(ctx, out, v);
  if constexpr ((kForm & kFormOffset) != 0) out[kChipZ] = chipWord(v->winCoords[2] + offset);
  else out[kChipZ] = chipWord(v->winCoords[2]);
  if constexpr (chipVertexWords(kForm) == kChipVertex4Words) {
    out[kChipColor4] = color;
    return;
  } else {
    if constexpr ((kForm & kFormTexture) != 0) out[kChipRhw] = chipWord(v->invW);
    out[kChipColor8] = color;
    if constexpr ((kForm & kFormFog) != 0) out[kChipFog] = __glPackChipFog(v->fogValue);
    if constexpr ((kForm & kFormTexture) != 0) {
      out[kChipS0] = chipWord(v->texCoords[0][0]);
      out[kChipT0] = chipWord(v->texCoords[0][1]);
    }
    if constexpr ((kForm & kFormUnit1) != 0) {
      out[kChipS1] = chipWord(v->texCoords[1][0]);
      out[kChipT1] = chipWord(v->texCoords[1][1]);
    }
  }
}
