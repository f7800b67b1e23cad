// The memory fills every clear ends in: width × height elements from dst,
// `skip` bytes after each row, 16 bytes a store in the middle of a run and
// the head and tail of each run apart.
#include "frame_buffers.h"
#include "pixel_memory.h"

namespace {
// Integer vector stores, unaligned: every 32-bit pattern is stored as it is
// (NaN patterns included), and a buffer need not start on 16 bytes.
void wordRun(uint8_t* p, size_t n, uint32_t value) {
  p = __glStoreVectors(p, n / 4, _mm_set1_epi32(static_cast<int32_t>(value)));
  for (n &= 3; n; --n, p += 4) __glStoreElement<uint32_t>(p, value);
}

void halfRun(uint8_t* p, size_t n, uint32_t value) {
  const uint16_t half = uint16_t(value);
  if (reinterpret_cast<uintptr_t>(p) & 3) {
    __glStoreElement<uint16_t>(p, half);
    p += 2;
    --n;
  }
  if (n & 1) __glStoreElement<uint16_t>(p + 2 * (n - 1), half);
  if (n >= 2) __glFillWords32(nullptr, p, int32_t(n / 2), 1, 0, uint32_t(half) * 0x00010001u);
}

// The head word keeps its bytes before the run, the tail word those after it.
void byteRun(uint8_t* p, size_t n, uint32_t value) {
  const uint8_t byte = uint8_t(value);
  if (n <= 3) {
    for (size_t i = 0; i < n; ++i) p[i] = byte;
    return;
  }
  const uint32_t v = uint32_t(byte) * 0x01010101u;
  if (const size_t k = reinterpret_cast<uintptr_t>(p) & 3) {
    uint8_t* word = p - k;
    const uint32_t keep = ByteHeadMasks[k];
    __glStoreElement<uint32_t>(word, (__glLoadElement<uint32_t>(word) & keep) | (v & ~keep));
    p += 4 - k;
    n -= 4 - k;
  }
  if (const size_t t = n & 3) {
    uint8_t* word = p + (n - t);
    const uint32_t take = ByteHeadMasks[t];
    __glStoreElement<uint32_t>(word, (__glLoadElement<uint32_t>(word) & ~take) | (v & take));
    n -= t;
  }
  if (n) __glFillWords32(nullptr, p, int32_t(n / 4), 1, 0, v);
}

// One run for the whole area when rows follow each other, else one per row.
template <size_t ElementBytes, class Run>
void fillRows(uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value, Run run) {
  if (width <= 0 || height <= 0) return;
  if (skip == 0) return run(dst, size_t(width) * size_t(height), value);
  const ptrdiff_t stride = ptrdiff_t(width) * ElementBytes + skip;
  for (int32_t row = 0; row < height; ++row, dst += stride) run(dst, size_t(width), value);
}
}  // namespace

void __glFillWords32(RenderingContext*, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value) {
  fillRows<4>(dst, width, height, skip, value, wordRun);
}

void __glFillWords16(RenderingContext*, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value) {
  fillRows<2>(dst, width, height, skip, value, halfRun);
}

void __glFillBytes(RenderingContext*, uint8_t* dst, int32_t width, int32_t height, int32_t skip, uint32_t value) {
  fillRows<1>(dst, width, height, skip, value, byteRun);
}

MemoryFillProc __glMemoryFillFor(int32_t bytes) {
  switch (bytes) {
    case 1: return __glFillBytes;
    case 2: return __glFillWords16;
    default: return __glFillWords32;
  }
}
