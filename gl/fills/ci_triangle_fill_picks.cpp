/*
 * Builds the key-indexed table of fill routines at compile time; the picker returns an entry only
 * after the colour buffer and the shared state check pass.
 */
#include "ci_triangle_fill.h"
#include <utility>
#include "gl/spanlets/spanlet_picks.h"

namespace {

template <uint32_t Key>
constexpr TriangleFillProc memberFor() {
  // The discarded branch names no instantiation, so a key without a member leaves no unresolved
  // symbol.
  if constexpr (isCiTriangleFillKey(Key))
    return &__glFillTriangleCi<Key>;
  else
    return nullptr;
}

template <uint32_t... Keys>
constexpr std::array<TriangleFillProc, kCiTriangleFillKeyCount> makePicks(std::integer_sequence<uint32_t, Keys...>) {
  return {memberFor<Keys>()...};
}

}  // namespace

// External linkage comes from the header's extern declaration; constexpr alone would make the
// table local.
constexpr std::array<TriangleFillProc, kCiTriangleFillKeyCount> CiTriangleFillPicks =
    makePicks(std::make_integer_sequence<uint32_t, kCiTriangleFillKeyCount>{});

TriangleFillProc __glPickCiTriangleFill(const RenderingContext* ctx, uint32_t key) {
  // The bound comes first: key 64 would index past the end.
  if (key >= kCiTriangleFillKeyCount || !CiTriangleFillPicks[key]) return nullptr;
  const ColorBuffer* colorBuffer = ctx->drawColorBuffer;
  if (!colorBuffer || !colorBuffer->header.description || colorBuffer->pixelFormat != PixelFormatCi8 ||
      colorBuffer->header.description->bytesPerElement != 1)
    return nullptr;
  if (!__glSpecialisedFillServes(ctx, key)) return nullptr;
  return CiTriangleFillPicks[key];
}
