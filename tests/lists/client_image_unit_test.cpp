// Packing client images under the unpack state: each case against a model
// that reads the client image one bit or one element at a time, from a
// client buffer exactly as large as the image reaches, so a read past it is
// the sanitizer's to see.
#include <gtest/gtest.h>
#include <climits>
#include <memory>
#include <string>
#include <vector>
#include "context_stand_in.h"
#include "gl/lists/client_image.h"

namespace {
// Compares __glUnpackClientImage2D with a slow model that works out the place of each bit or byte
// on its own. For each case the model first reads a patterned buffer, which gives both the packed
// bytes to expect and the number of client bytes the image reaches. The function under test then
// gets a client buffer cut to that length and an output buffer with guard bytes behind it. Further
// tests cover image sizes and a null image.
struct StoreCase {
  const char* name;
  GLsizei width, height;
  GLenum format, type;
  PixelStoreState store;   // swap, LSB first, row length, skip rows, skip pixels, alignment
};

size_t alignedUp(size_t n, size_t a) { return (n + a - 1) / a * a; }
// A row length of 0 means that client rows are as wide as the image.
size_t rowPixelsOf(const StoreCase& c) { return c.store.rowLength > 0 ? size_t(c.store.rowLength) : size_t(c.width); }

// The client byte that holds bit `bit` of row r of a bitmap, and the mask.
struct BitPlace {
  size_t byte;
  uint8_t mask;
};
// Skipped pixels move the start by bits, not bytes. With 11 skipped pixels, bit 0 of a row lies in
// byte 1 under the mask 1 << 3 if the lowest bit comes first, and 0x80 >> 3 otherwise.
BitPlace bitPlace(const StoreCase& c, size_t r, size_t bit) {
  const size_t rowBytes = alignedUp((rowPixelsOf(c) + 7) / 8, size_t(c.store.alignment));
  const size_t b = size_t(c.store.skipPixels) + bit;
  const size_t at = (size_t(c.store.skipRows) + r) * rowBytes + b / 8;
  return {at, uint8_t(c.store.lsbFirst ? 1u << (b % 8) : 0x80u >> (b % 8))};
}

// The client offset of byte k of element e (of all comps × width) of row r.
size_t elementByte(const StoreCase& c, size_t comps, size_t elem, size_t r, size_t e, size_t k) {
  const size_t rowBytes = alignedUp(elem * comps * rowPixelsOf(c), size_t(c.store.alignment));
  // Swapping reverses the bytes inside one element, so byte 0 of a 4-byte element comes from
  // client byte 3. Single bytes stay as they are.
  const size_t byte = c.store.swapBytes && elem > 1 ? elem - 1 - k : k;
  return (size_t(c.store.skipRows) + r) * rowBytes + size_t(c.store.skipPixels) * elem * comps + e * elem + byte;
}

// Formats not named here count as one component, which suits the index, luminance and alpha
// formats in the table. A case with another multi-component format needs a branch here.
size_t componentsOf(GLenum format) {
  return format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
}
size_t elementOf(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_SHORT: case GL_UNSIGNED_SHORT_4_4_4_4_EXT: return 2;
    case GL_UNSIGNED_INT: case GL_FLOAT: return 4;
    default: return 1;
  }
}
// A packed type holds a whole pixel in one element, so the model counts one component for it
// whatever the format says, and a swap reverses the 16-bit pixel as a unit.
bool packedType(GLenum type) { return type == GL_UNSIGNED_SHORT_4_4_4_4_EXT; }

// The packed image the model reads, and the client bytes it reaches.
struct Model {
  std::vector<uint8_t> packed;
  size_t clientBytes = 0;
};
Model model(const StoreCase& c, const std::vector<uint8_t>& client) {
  Model m;
  // Each read goes through here, so clientBytes ends up one past the highest byte touched. Row
  // padding after the last pixel isn't counted: three RGB byte pixels in two rows of 12 bytes
  // reach 12 + 9 = 21 bytes, not 24.
  auto reach = [&](size_t at) {
    if (at + 1 > m.clientBytes) m.clientBytes = at + 1;
    return at < client.size() ? client[at] : uint8_t(0);
  };
  if (c.type == GL_BITMAP) {
    const size_t rowBytes = (size_t(c.width) + 7) / 8;
    m.packed.assign(rowBytes * size_t(c.height), 0);
    for (size_t r = 0; r < size_t(c.height); ++r)
      for (size_t bit = 0; bit < size_t(c.width); ++bit) {
        const BitPlace p = bitPlace(c, r, bit);
        // The packed bitmap has its highest bit first whatever the client order. Bits past the
        // width stay zero from the assign, so a width of 13 leaves the last three bits of each
        // second byte clear.
        if (reach(p.byte) & p.mask) m.packed[r * rowBytes + bit / 8] |= uint8_t(0x80u >> (bit % 8));
      }
    return m;
  }
  const size_t comps = packedType(c.type) ? 1 : componentsOf(c.format), elem = elementOf(c.type);
  for (size_t r = 0; r < size_t(c.height); ++r)
    for (size_t e = 0; e < comps * size_t(c.width); ++e)
      for (size_t k = 0; k < elem; ++k) m.packed.push_back(reach(elementByte(c, comps, elem, r, e, k)));
  return m;
}

class ClientImagePacking : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ClientImagePacking, MatchesTheModelReadingNoFurther) {
  const StoreCase& c = GetParam();
  std::vector<uint8_t> pattern(4096);
  // Adding i >> 8 keeps the pattern from repeating every 256 bytes, so a read from the wrong place
  // is more likely to show.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 37 + 11 + (i >> 8));
  const Model m = model(c, pattern);
  ASSERT_EQ(m.packed.size(), __glImageByteSize(c.width, c.height, c.format, c.type));
  auto client = std::make_unique<uint8_t[]>(m.clientBytes);   // exactly what the image reaches
  // The copy relies on the image reaching no further than the 4096 pattern bytes. The cases in the
  // table need at most 88.
  std::copy(pattern.begin(), pattern.begin() + std::ptrdiff_t(m.clientBytes), client.get());
  ContextStandIn standIn;
  standIn.ctx->unpackState = c.store;
  // Four extra bytes of 0xA5 follow the image and must survive the call.
  std::vector<uint8_t> out(m.packed.size() + 4, 0xA5);
  __glUnpackClientImage2D(standIn.ctx, c.width, c.height, c.format, c.type, client.get(), out.data());
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + std::ptrdiff_t(m.packed.size())), m.packed);
  EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), std::vector<uint8_t>(4, 0xA5)) << "wrote past the image";
}

constexpr StoreCase kCases[] = {
    {"BitmapWholeBytes", 16, 3, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 0, 0, 0, 4}},
    {"BitmapLsbFirst", 16, 3, GL_COLOR_INDEX, GL_BITMAP, {0, 1, 0, 0, 0, 1}},
    {"BitmapOddWidthClearsTheTail", 13, 4, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 0, 0, 0, 1}},
    {"BitmapSkipThreePixels", 16, 2, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 0, 0, 3, 1}},
    {"BitmapSkipElevenPixelsLsbFirst", 13, 3, GL_COLOR_INDEX, GL_BITMAP, {0, 1, 0, 0, 11, 1}},
    {"BitmapShiftedRowEndsInsideTheFirstByte", 3, 2, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 0, 0, 2, 1}},
    {"BitmapRowLengthAndAlignTwo", 9, 3, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 20, 0, 0, 2}},
    {"BitmapSkipRowsAlignEight", 32, 4, GL_COLOR_INDEX, GL_BITMAP, {0, 0, 0, 2, 0, 8}},
    {"BitmapEverythingAtOnce", 27, 5, GL_STENCIL_INDEX, GL_BITMAP, {0, 1, 40, 1, 5, 4}},
    {"RgbBytesUnderAlignFour", 3, 2, GL_RGB, GL_UNSIGNED_BYTE, {0, 0, 0, 0, 0, 4}},
    {"RgbaBytesAlreadyPacked", 4, 3, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 0, 0, 4}},
    {"ShortsSwapped", 3, 2, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, {1, 0, 0, 0, 0, 8}},
    {"IntsSkippedAndLongRows", 2, 3, GL_LUMINANCE, GL_UNSIGNED_INT, {0, 0, 5, 1, 2, 4}},
    {"FloatsSwappedAlignEight", 3, 2, GL_RGB, GL_FLOAT, {1, 0, 0, 0, 1, 8}},
    {"PackedShortsAreOneElementEach", 3, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT, {1, 0, 7, 1, 1, 4}},
    {"ByteSwapDoesNothingToBytes", 5, 2, GL_ALPHA, GL_UNSIGNED_BYTE, {1, 0, 0, 0, 0, 2}},
};
INSTANTIATE_TEST_SUITE_P(Stores, ClientImagePacking, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientImageSize, CountsWholeBytesForBitmapsAndSaturates) {
  EXPECT_EQ(__glImageByteSize(16, 8, GL_COLOR_INDEX, GL_BITMAP), 16u);
  // Each row is rounded up to whole bytes by itself: 17 bits take 3 bytes, and two rows take 6.
  EXPECT_EQ(__glImageByteSize(17, 2, GL_COLOR_INDEX, GL_BITMAP), 6u);
  EXPECT_EQ(__glImageByteSize(32, 32, GL_COLOR_INDEX, GL_BITMAP), 128u);
  EXPECT_EQ(__glImageByteSize(3, 2, GL_RGB, GL_UNSIGNED_BYTE), 18u);
  EXPECT_EQ(__glImageByteSize(3, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_EXT), 12u);
  EXPECT_EQ(__glImageByteSize(2, 2, GL_BGRA_EXT, GL_FLOAT), 64u);
  EXPECT_EQ(__glImageByteSize(0, 5, GL_RGBA, GL_FLOAT), 0u);
  EXPECT_EQ(__glImageByteSize(-1, 5, GL_RGBA, GL_FLOAT), 0u);
  EXPECT_EQ(__glImageByteSize(65536, 65536, GL_RGBA, GL_FLOAT), uint64_t(1) << 36) << "no 32-bit wrap";
  // The true size is close to 2^66 bytes, more than 64 bits can hold, so the result stops at the
  // largest value.
  EXPECT_EQ(__glImageByteSize(INT_MAX, INT_MAX, GL_RGBA, GL_FLOAT), UINT64_MAX);
}

TEST(ClientImageSize, ANullImageIsZeroedNotRead) {
  ContextStandIn standIn;
  standIn.ctx->unpackState = {0, 0, 0, 0, 0, 4};
  std::vector<uint8_t> out(20, 0xEE);
  __glUnpackClientImage2D(standIn.ctx, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, nullptr, out.data());
  // The zeroed image is packed: two rows of 9 bytes make 18, although the client alignment of 4
  // would pad rows to 12. Byte 18 must keep its old value.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 18), std::vector<uint8_t>(18, 0));
  EXPECT_EQ(out[18], 0xEE);
}
}  // namespace
