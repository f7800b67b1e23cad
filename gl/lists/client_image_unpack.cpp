// Packing a client image under the unpack pixel-store state.
#include "client_image.h"
#include <array>
#include <cstring>
#include "gl/pixels/pixel_op.h"

namespace {
constexpr std::array<uint8_t, 256> kReversedBits = [] {
  std::array<uint8_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (uint32_t i = 0; i < 8; ++i)
      if (b & (1u << i)) t[b] = uint8_t(t[b] | (0x80u >> i));
  return t;
}();
// Entry k keeps the k highest or the k lowest bits of a byte.
constexpr uint8_t kHighBits[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
constexpr uint8_t kLowBits[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

size_t nonNegative(GLint v) { return v > 0 ? size_t(v) : 0; }
size_t alignedUp(size_t bytes, GLint alignment) {
  const size_t a = alignment > 0 ? size_t(alignment) : 1;
  return (bytes + a - 1) / a * a;
}

void unpackBitmap(const PixelStoreState& store, size_t width, size_t height, size_t depth, size_t comps,
                      const uint8_t* source, uint8_t* out) {
  const size_t rowPixels = store.rowLength > 0 ? size_t(store.rowLength) : width;
  const size_t rowBytes = alignedUp((rowPixels * comps + 7) / 8, store.alignment);
  const size_t bitOffset = comps * nonNegative(store.skipPixels);
  const size_t s = bitOffset % 8;
  const bool lsbFirst = store.lsbFirst != 0;
  auto fetch = [lsbFirst](uint8_t b) { return lsbFirst ? kReversedBits[b] : b; };
  const uint8_t* row = source + nonNegative(store.skipRows) * rowBytes + bitOffset / 8;
  for (size_t image = 0; image < depth; ++image)
    for (size_t r = 0; r < height; ++r, row += rowBytes) {
      const uint8_t* p = row;
      for (size_t left = comps * width; left > 0; ++p) {
        uint8_t b = fetch(p[0]);
        if (s > 0) {
          b = uint8_t((b & kLowBits[8 - s]) << s);
          if (left > 8 - s) b = uint8_t(b | (fetch(p[1]) >> (8 - s)));
        }
        if (left >= 8) {
          *out++ = b;
          left -= 8;
        } else {
          *out++ = uint8_t(b & kHighBits[left]);
          left = 0;
        }
      }
    }
}

void unpackElements(const PixelStoreState& store, size_t width, size_t height, size_t depth, size_t comps,
                    size_t elem, const uint8_t* source, uint8_t* out) {
  const size_t rowPixels = store.rowLength > 0 ? size_t(store.rowLength) : width;
  const size_t packedRow = elem * comps * width;
  const size_t rowBytes = alignedUp(elem * comps * rowPixels, store.alignment);
  const uint8_t* first = source + nonNegative(store.skipRows) * rowBytes + nonNegative(store.skipPixels) * elem * comps;
  const bool swap = store.swapBytes && elem > 1;
  for (size_t image = 0; image < depth; ++image) {
    const uint8_t* row = first + image * height * rowBytes;
    if (!swap && rowBytes == packedRow) {
      std::memcpy(out, row, packedRow * height);
      out += packedRow * height;
      continue;
    }
    for (size_t r = 0; r < height; ++r, row += rowBytes) {
      if (!swap) {
        std::memcpy(out, row, packedRow);
        out += packedRow;
        continue;
      }
      for (const uint8_t* e = row; e < row + packedRow; e += elem)
        for (size_t k = elem; k-- > 0;) *out++ = e[k];
    }
  }
}
}  // namespace

uint64_t __glImageByteSize(GLsizei width, GLsizei height, GLenum format, GLenum type) {
  if (width <= 0 || height <= 0) return 0;
  const uint64_t comps = uint64_t(__glComponentCount(format, type));
  const uint64_t row = type == GL_BITMAP ? (uint64_t(width) + 7) / 8 * comps
                                         : uint64_t(__glElementSize(type)) * uint64_t(width) * comps;
  uint64_t bytes;
  return __builtin_mul_overflow(row, uint64_t(height), &bytes) ? UINT64_MAX : bytes;
}

void __glUnpackClientImage(RenderingContext* ctx, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                           GLenum type, const GLvoid* source, GLvoid* destination) {
  if (width <= 0 || height <= 0 || depth <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  if (!source) {
    std::memset(out, 0, size_t(__glImageByteSize(width, height, format, type)) * size_t(depth));
    return;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  const size_t comps = size_t(__glComponentCount(format, type));
  if (type == GL_BITMAP) {
    unpackBitmap(ctx->unpackState, size_t(width), size_t(height), size_t(depth), comps, in, out);
    return;
  }
  unpackElements(ctx->unpackState, size_t(width), size_t(height), size_t(depth), comps,
                 size_t(__glElementSize(type)), in, out);
}

void __glUnpackClientImage2D(RenderingContext* ctx, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             const GLvoid* source, GLvoid* destination) {
  __glUnpackClientImage(ctx, width, height, 1, format, type, source, destination);
}
