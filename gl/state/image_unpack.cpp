#include "image_unpack.h"
#include <cstring>

namespace {
// Where pixel c of row r of a bitmap `width` pixels wide lies in client memory.
struct StippleLayout {
  size_t rowBytes, skipPixels, skipRows;
  bool lsbFirst;

  explicit StippleLayout(const PixelStoreState& store, size_t width = 32) {
    const size_t rowPixels = store.rowLength > 0 ? size_t(store.rowLength) : width;
    const size_t alignBits = 8 * size_t(store.alignment > 0 ? store.alignment : 1);
    rowBytes = (rowPixels + alignBits - 1) / alignBits * (alignBits / 8);
    skipPixels = store.skipPixels > 0 ? size_t(store.skipPixels) : 0;
    skipRows = store.skipRows > 0 ? size_t(store.skipRows) : 0;
    lsbFirst = store.lsbFirst != 0;
  }
  size_t byteOf(size_t r, size_t c) const { return (skipRows + r) * rowBytes + ((skipPixels + c) >> 3); }
  uint8_t bitOf(size_t c) const {
    const size_t bit = (skipPixels + c) & 7;
    return uint8_t(lsbFirst ? 1u << bit : 0x80u >> bit);
  }
};

uint8_t stippleBit(size_t c) { return uint8_t(0x80u >> (c & 7)); }
}  // namespace

size_t __glBitmapRowBytes(size_t width) { return (width + 7) / 8; }

void __glUnpackBitmap(const PixelStoreState& store, const GLubyte* source, size_t width, size_t height,
                      uint8_t* destination) {
  const StippleLayout layout(store, width);
  const size_t rowBytes = __glBitmapRowBytes(width);
  std::memset(destination, 0, rowBytes * height);
  for (size_t r = 0; r < height; ++r)
    for (size_t c = 0; c < width; ++c)
      if (source[layout.byteOf(r, c)] & layout.bitOf(c)) destination[r * rowBytes + (c >> 3)] |= stippleBit(c);
}

void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]) {
  __glUnpackBitmap(ctx->unpackState, source, 32, 32, destination);
}

void __glPackStipple(RenderingContext* ctx, const uint8_t source[128], GLubyte* destination) {
  const StippleLayout layout(ctx->packState);
  for (size_t r = 0; r < 32; ++r)
    for (size_t c = 0; c < 32; ++c) {
      GLubyte& byte = destination[layout.byteOf(r, c)];
      if (source[r * 4 + (c >> 3)] & stippleBit(c)) byte |= layout.bitOf(c);
      else byte &= GLubyte(~layout.bitOf(c));
    }
}
