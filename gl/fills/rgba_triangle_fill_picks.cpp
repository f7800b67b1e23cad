/*
 * Maps a fill key to its routine through a table built at compile time, then decides from the
 * context whether that routine can serve. The picker tests the key, then the colour buffer, and
 * leaves the remaining buffers and the texture to the shared predicate. Null from any step means
 * no specialised fill.
 */
#include "rgba_triangle_fill.h"
#include <utility>

namespace {

template <uint32_t Key>
constexpr TriangleFillProc memberFor() {
  // The untaken branch is discarded, so a key such as 0x08 or 0x1B never names a member that is
  // not instantiated.
  if constexpr (isTriangleFillKey(Key))
    return &__glFillTriangleRgba<Key>;
  else
    return nullptr;
}

template <uint32_t... Keys>
constexpr std::array<TriangleFillProc, kTriangleFillKeyCount> makePicks(std::integer_sequence<uint32_t, Keys...>) {
  return {memberFor<Keys>()...};
}

bool servedColorFormat(int32_t pixelFormat) {
  return pixelFormat == 2 || pixelFormat == 4 || pixelFormat == 5 || pixelFormat == 10;
}

bool depthServed(const BufferDescription* d) {
  return d && ((d->bitsPerElement == 16 && d->bytesPerElement == 2) || (d->bitsPerElement == 32 && d->bytesPerElement == 4));
}

bool stencilServed(const BufferDescription* d) { return d && d->bytesPerElement == 1; }

bool levelZeroPresent(const TextureObject* texture) {
  return texture && texture->levels && texture->levels[0];
}

}  // namespace

constexpr std::array<TriangleFillProc, kTriangleFillKeyCount> RgbaTriangleFillPicks =
    makePicks(std::make_integer_sequence<uint32_t, kTriangleFillKeyCount>{});

bool __glSpecialisedFillServes(const RenderingContext* ctx, uint32_t key) {
  if (ctx->drawToBoth) return false;
  // Each buffer is tested only where the key uses it: key 0x02 passes without a depth buffer.
  if ((key & FillKeyDepth) && !depthServed(ctx->depthBuffer.header.description)) return false;
  if ((key & FillKeyStencil) && !stencilServed(ctx->stencilBuffer.header.description)) return false;
  if ((key & FillKeyTexture) && !levelZeroPresent(ctx->currentTexture[0])) return false;
  return true;
}

TriangleFillProc __glPickRgbaTriangleFill(const RenderingContext* ctx, uint32_t key) {
  // The range test comes first because it guards the table index.
  if (key >= kTriangleFillKeyCount || !RgbaTriangleFillPicks[key]) return nullptr;
  const ColorBuffer* colorBuffer = ctx->drawColorBuffer;
  if (!colorBuffer || !colorBuffer->header.description || !servedColorFormat(colorBuffer->pixelFormat)) return nullptr;
  if (!__glSpecialisedFillServes(ctx, key)) return nullptr;
  return RgbaTriangleFillPicks[key];
}
