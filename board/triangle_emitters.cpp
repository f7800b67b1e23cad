// The triangle emitters: three chip vertices per triangle in the form of the
// row's chip block, and the table validation picks them from.
#include <array>
#include <utility>
#include "board/chip_vertex.h"
#include "board/command_buffer.h"
#include "transform_matrix.h"

namespace {
// kEmitSmooth has no form bit: the colour word is there either way, and shading only decides which
// vertex it comes from.
constexpr uint32_t formOfTriangle(uint32_t variant) {
  uint32_t form = 0;
  if (variant & kEmitTexture) form |= kFormTexture;
  if (variant & kEmitFog) form |= kFormFog;
  if (variant & kEmitTwoUnits) form |= kFormUnit1;
  if (variant & kEmitOffset) form |= kFormOffset;
  return form;
}

// The ten-word forms take their room from the second reservation entry.
template <bool kTwoUnits>
uint32_t* reserveTriangle(RenderingContext* ctx, uint32_t words) {
  return kTwoUnits ? __glReserveCommandSpaceB(ctx, words) : __glReserveCommandSpace(ctx, words);
}

uint32_t colorOf(const VertexRecord* v) { return __glPackChipColor(v->colorPtr); }

// Unit 0's q divides s and t and multiplies rhw; unit 1's divides its own.
void writeProjectiveTexture(uint32_t* out, const VertexRecord* v, bool secondUnit) {
  // With invW 0.5, s 2 and q 4, rhw becomes 2 and s becomes 0.5. The vertex has a single rhw word,
  // so unit 1's q never enters it.
  const float* t0 = v->texCoords[0];
  out[kChipRhw] = chipWord(v->invW * t0[3]);
  out[kChipS0] = chipWord(t0[0] / t0[3]);
  out[kChipT0] = chipWord(t0[1] / t0[3]);
  if (secondUnit) {
    const float* t1 = v->texCoords[1];
    out[kChipS1] = chipWord(t1[0] / t1[3]);
    out[kChipT1] = chipWord(t1[1] / t1[3]);
  }
}

// The q coordinate is ignored here: s and t go out as they are, with the plain invW as rhw.
void writeAffineTexture(uint32_t* out, const VertexRecord* v, bool secondUnit) {
  out[kChipRhw] = chipWord(v->invW);
  out[kChipS0] = chipWord(v->texCoords[0][0]);
  out[kChipT0] = chipWord(v->texCoords[0][1]);
  if (secondUnit) {
    out[kChipS1] = chipWord(v->texCoords[1][0]);
    out[kChipT1] = chipWord(v->texCoords[1][1]);
  }
}

// Only the vertex size is fixed at compile time; offset, shading, fog and texture are read from
// the mode word for each triangle. __glEmitChipTriangle has all of these compiled in instead.
template <bool kTwoUnits>
void emitGeneral(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  constexpr uint32_t kWords = kTwoUnits ? kChipVertex10Words : kChipVertex8Words;
  uint32_t* out = reserveTriangle<kTwoUnits>(ctx, 3 * kWords);
  const uint32_t mode = ctx->boardModeBits[0];
  VertexRecord* const v[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) writeChipXY(ctx, out + i * kWords, v[i]);
  // One offset is computed from all three vertices and added to each z, so the triangle moves in
  // depth without tilting.
  const float offset = (mode & kEmitOffset) ? __glTriangleDepthOffset(ctx, a, b, c) : 0.0f;
  for (int i = 0; i < 3; ++i)
    out[i * kWords + kChipZ] = chipWord((mode & kEmitOffset) ? v[i]->winCoords[2] + offset : v[i]->winCoords[2]);
  // Flat shading packs the provoking vertex's colour once for all three vertices; with smooth
  // shading that vertex is not read.
  const uint32_t flat = (mode & kEmitSmooth) ? 0 : colorOf(ctx->provokingVertex);
  for (int i = 0; i < 3; ++i) out[i * kWords + kChipColor8] = (mode & kEmitSmooth) ? colorOf(v[i]) : flat;
  if (mode & kEmitFog)
    for (int i = 0; i < 3; ++i) out[i * kWords + kChipFog] = __glPackChipFog(v[i]->fogValue);
  // The vertex stride stays the same without texture; this function just leaves the rhw and
  // coordinate words unwritten.
  if (!(mode & kEmitTexture)) return;
  // The type of the modelview matrix, not the q values, picks the path, once for the whole
  // triangle.
  const bool projective = ctx->modelviewTop->matrix.matrixType == kMatrixIdentity;
  for (int i = 0; i < 3; ++i) {
    if (projective) writeProjectiveTexture(out + i * kWords, v[i], kTwoUnits);
    else writeAffineTexture(out + i * kWords, v[i], kTwoUnits);
  }
}

// Rows 0-127 by the triangle mode word; the drop rows keep the block of the
// row without fog.
constexpr uint32_t blockOfModeRow(uint32_t row) {
  // Bit 0x08 chooses within each pair, and the pairs run in opposite directions: 0 becomes 1 for
  // eight-word rows, 3 becomes 2 for the others. Row 0 has no bits set and gets block 3.
  bool eightWords = (row & kEmitTexture) || (row < 64 && (row & kEmitFog));
  bool second = row & 0x08;
  return eightWords ? (second ? 1 : 0) : (second ? 2 : 3);
}

// The three low bits of the distance from kTwoUnitEmitterRow stand for smooth, offset and fog:
// distance 5 gives kEmitTex2 with smooth and fog.
constexpr uint32_t variantOfTwoUnitRow(uint32_t row) {
  uint32_t index = row - kTwoUnitEmitterRow;
  return kEmitTex2 | ((index & 1) ? kEmitSmooth : 0) | ((index & 2) ? kEmitOffset : 0) | ((index & 4) ? kEmitFog : 0);
}

// The order of the tests matters: the two general rows are singled out before the range test could
// take them for two-unit variants, and bit 0x40 means a drop row only below that range. The last
// branch masks the row to four flags, so rows that differ in other bits share one emitter.
template <uint32_t kRow>
constexpr BoardEmitterRow emitterRow() {
  if constexpr (kRow == kGeneralEmitterRow) return {1, __glEmitTriangleGeneral};
  else if constexpr (kRow == kGeneralTex2EmitterRow) return {4, __glEmitTriangleGeneralTex2};
  else if constexpr (kRow >= kTwoUnitEmitterRow) return {4, &__glEmitChipTriangle<variantOfTwoUnitRow(kRow)>};
  else if constexpr ((kRow & 0x40) != 0) return {blockOfModeRow(kRow), __glEmitTriangleNone};
  else return {blockOfModeRow(kRow), &__glEmitChipTriangle<kRow & (kEmitFog | kEmitOffset | kEmitTexture | kEmitSmooth)>};
}

// The pack expands in ascending order, which keeps each entry's array index equal to its row
// number.
template <size_t... kRows>
constexpr std::array<BoardEmitterRow, sizeof...(kRows)> emitterRows(std::index_sequence<kRows...>) {
  return {emitterRow<kRows>()...};
}
}  // namespace

// All choices come from kVariant, so no mode bit is tested per triangle. The row picked must
// therefore match the current state.
template <uint32_t kVariant>
void __glEmitChipTriangle(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  constexpr uint32_t kForm = formOfTriangle(kVariant);
  constexpr uint32_t kWords = chipVertexWords(kForm);
  constexpr bool kSmooth = (kVariant & kEmitSmooth) != 0;
  uint32_t* out = reserveTriangle<(kVariant & kEmitTwoUnits) != 0>(ctx, 3 * kWords);
  float offset = 0.0f;
  if constexpr ((kVariant & kEmitOffset) != 0) offset = __glTriangleDepthOffset(ctx, a, b, c);
  // The 0 is a placeholder that is never written: with smooth shading each vertex packs its own
  // colour below.
  const uint32_t flat = kSmooth ? 0 : colorOf(ctx->provokingVertex);
  writeChipVertex<kForm>(ctx, out, a, kSmooth ? colorOf(a) : flat, offset);
  writeChipVertex<kForm>(ctx, out + kWords, b, kSmooth ? colorOf(b) : flat, offset);
  writeChipVertex<kForm>(ctx, out + 2 * kWords, c, kSmooth ? colorOf(c) : flat, offset);
}

void __glEmitTriangleGeneral(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  emitGeneral<false>(ctx, a, b, c);
}

void __glEmitTriangleGeneralTex2(RenderingContext* ctx, VertexRecord* a, VertexRecord* b, VertexRecord* c) {
  emitGeneral<true>(ctx, a, b, c);
}

// Built at compile time. A row added to kBoardEmitterRows without its own test in emitterRow falls
// into one of the existing branches.
constexpr std::array<BoardEmitterRow, kBoardEmitterRows> BoardEmitterPicks =
    emitterRows(std::make_index_sequence<kBoardEmitterRows>());
