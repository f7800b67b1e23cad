#include "image_unpack.h"
#include <cstring>

void __glUnpackStipple(RenderingContext* ctx, const GLubyte* source, uint8_t destination[128]) {
  const PixelStoreState& unpack = ctx->unpackState;
  const size_t rowPixels = unpack.rowLength > 0 ? size_t(unpack.rowLength) : 32;
  const size_t alignBits = 8 * size_t(unpack.alignment > 0 ? unpack.alignment : 1);
  const size_t rowBytes = (rowPixels + alignBits - 1) / alignBits * (alignBits / 8);
  const size_t skipPixels = unpack.skipPixels > 0 ? size_t(unpack.skipPixels) : 0;
  const size_t skipRows = unpack.skipRows > 0 ? size_t(unpack.skipRows) : 0;
  std::memset(destination, 0, 128);
  for (size_t r = 0; r < 32; ++r) {
    const GLubyte* row = source + (skipRows + r) * rowBytes;
    for (size_t c = 0; c < 32; ++c) {
      size_t bit = skipPixels + c;
      GLubyte byte = row[bit >> 3];
      unsigned shift = unpack.lsbFirst ? (bit & 7) : 7 - (bit & 7);
      if ((byte >> shift) & 1) destination[r * 4 + (c >> 3)] |= uint8_t(0x80u >> (c & 7));
    }
  }
}
