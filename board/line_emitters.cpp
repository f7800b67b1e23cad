// The line emitters: one segment as a run of two ChipVertex4 (block 5,
// antialiased lines) or a pair of ChipVertex8 with every word written
// (block 6), and the table validation picks them from.
#include <utility>
#include "board/chip_vertex.h"
#include "board/command_buffer.h"

namespace {
constexpr uint32_t kRunBlock = 5;
constexpr uint32_t kPairBlock = 6;

template <uint32_t kRow>
constexpr BoardLineEmitterRow lineEmitterRow() {
  if constexpr ((kRow & 0x40) != 0) return {kRunBlock, __glEmitLineNone};
  else return {(kRow & kEmitRun) ? kRunBlock : kPairBlock, &__glEmitChipLine<kRow & (kEmitOffset | kEmitRun | kEmitSmooth)>};
}

template <size_t... kRows>
constexpr std::array<BoardLineEmitterRow, sizeof...(kRows)> lineEmitterRows(std::index_sequence<kRows...>) {
  return {lineEmitterRow<kRows>()...};
}
}  // namespace

// Flat lines take the colour of their second vertex, the one the line
// procedures complete for flat shading.
template <uint32_t kVariant>
void __glEmitChipLine(RenderingContext* ctx, VertexRecord* a, VertexRecord* b) {
  constexpr bool kRun = (kVariant & kEmitRun) != 0;
  constexpr uint32_t kForm = ((kVariant & kEmitOffset) ? kFormOffset : 0) | (kRun ? 0 : kFormTexture | kFormFog);
  constexpr uint32_t kWords = chipVertexWords(kForm);
  uint32_t* out = kRun ? __glReserveLineCommandSpace(ctx, 2) : __glReserveLineCommandSpaceTex(ctx, 2);
  float offset = 0.0f;
  if constexpr ((kVariant & kEmitOffset) != 0) offset = __glLineDepthOffset(ctx, a, b);
  const uint32_t colorB = __glPackChipColor(b->colorPtr);
  const uint32_t colorA = (kVariant & kEmitSmooth) ? __glPackChipColor(a->colorPtr) : colorB;
  writeChipVertex<kForm>(ctx, out, a, colorA, offset);
  writeChipVertex<kForm>(ctx, out + kWords, b, colorB, offset);
}

constexpr std::array<BoardLineEmitterRow, kBoardLineEmitterRows> BoardLineEmitterPicks =
    lineEmitterRows(std::make_index_sequence<kBoardLineEmitterRows>());
