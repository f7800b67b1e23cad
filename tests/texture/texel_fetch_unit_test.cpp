// The single-texel fetches: expansion of packed fields, the border colour
// outside an unbordered level, bordered addressing and the palette.
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <string>
#include <vector>
#include "gl/texture/texel_fetches.h"
#include "gl/texture/texel_formats.h"

namespace {
using Bytes = std::array<uint8_t, 4>;

// Builds a small level of a chosen storage layout and reads single texels through the fetch
// function its format row supplies. The fixture owns the texel bytes, and the level points into
// them, so a fixture must not be copied. A test places bytes with store() or directly, sets the
// border colour or palette on the texture, then calls fetch(), which starts from a filler value to
// show which components the layout leaves alone. Bordered levels go through the row's bordered
// fetch, where coordinates from -1 to the inner size are valid.
struct FetchFixture {
  TextureObject texture{};
  TextureLevel level{};
  std::vector<uint8_t> texels;

  // An unbordered (or bordered) square level of the storage row, its stored
  // texels all zero.
  FetchFixture(const TexelFormatDescriptor& row, int inner, int border) {
    // The border lies on both sides: an inner size of 4 with border 1 is stored as 6 × 6.
    const int side = inner + 2 * border;
    texels.assign(size_t(side) * side * __glBytesPerTexel(&row), 0);
    level.texels = texels.data();
    level.levelSize[0] = level.levelSize[1] = side;
    level.innerWidth = level.innerHeight = inner;
    // Counts halvings down to 1, so 8 gives 3. The inner size has to be a power of two for this to
    // be exact.
    for (int n = inner; n > 1; n >>= 1) ++level.log2Width;
    level.log2Height = level.log2Width;
    level.levelBorder = border;
    level.levelFormat = &row;
    level.texelFetch = border ? row.fetchTexelBordered : row.fetchTexel;
    // Under this base format the index layouts go through the palette; tests of raw indices set
    // GL_COLOR_INDEX instead.
    texture.baseFormat = GL_RGBA;
  }
  // The start value comes in by copy and is returned after the fetch, so each call is independent
  // of the one before.
  Bytes fetch(int row, int column, Bytes start = {0xAA, 0xAA, 0xAA, 0xAA}) const {
    level.texelFetch(&level, &texture, row, column, start.data());
    return start;
  }
  // The position counts texels, not bytes, and is scaled by the layout's texel size. Multi-byte
  // texels are given low byte first.
  void store(size_t element, std::initializer_list<uint8_t> bytes) {
    std::memcpy(texels.data() + element * __glBytesPerTexel(level.levelFormat), std::data(bytes), bytes.size());
  }
};

struct PackedCase {
  const char* name;
  uint32_t storage;
  std::vector<uint8_t> stored;
  Bytes expected;   // 0xAA: left as it was
};

class PackedFetch : public testing::TestWithParam<PackedCase> {};

TEST_P(PackedFetch, ExpandsEachFieldByItsConstant) {
  const PackedCase& c = GetParam();
  FetchFixture f(TexelFormatTable[c.storage], 8, 0);
  // Element 9 is row 1, column 1 of a level 8 wide. The stored byte count must equal the layout's
  // texel size for this offset to hold.
  std::memcpy(f.texels.data() + 9 * c.stored.size(), c.stored.data(), c.stored.size());
  EXPECT_EQ(f.fetch(1, 1), c.expected);
}

// Results are cut down, not rounded. The bytes A0 02 form 0x02A0, whose green field is 21, and 21
// × 255 / 63 = 85 is expected as 84. Full five-, six- and three-bit fields give 254, while full
// four-bit, two-bit and one-bit fields reach 255; a four-bit 8 gives 136.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PackedFetch,
    testing::Values(PackedCase{"Rgb565White", StorageRgb565, {0xFF, 0xFF}, {254, 254, 254, 0xAA}},
                    PackedCase{"Rgb565Green21", StorageRgb565, {0xA0, 0x02}, {0, 84, 0, 0xAA}},
                    PackedCase{"Rgb565Green42", StorageRgb565, {0x40, 0x05}, {0, 169, 0, 0xAA}},
                    PackedCase{"Rgb332White", StorageRgb332, {0xFF}, {254, 254, 255, 0xAA}},
                    PackedCase{"Rgb555White", StorageRgb555, {0xFF, 0xFF}, {254, 254, 254, 0xAA}},
                    PackedCase{"Argb4444Alpha", StorageArgb4444, {0x00, 0xF0}, {0, 0, 0, 255}},
                    PackedCase{"Rgba4444Red", StorageRgba4444, {0x00, 0x80}, {136, 0, 0, 0}},
                    PackedCase{"Argb1555Alpha", StorageArgb1555, {0x00, 0x80}, {0, 0, 0, 255}},
                    PackedCase{"Rgba5551Alpha", StorageRgba5551, {0x01, 0x00}, {0, 0, 0, 255}},
                    PackedCase{"Luminance", StorageL8, {77}, {77, 77, 77, 0xAA}},
                    PackedCase{"LuminanceAlpha", StorageL8A8, {77, 9}, {77, 77, 77, 9}},
                    PackedCase{"Alpha", StorageA8, {77}, {0xAA, 0xAA, 0xAA, 77}},
                    PackedCase{"Intensity", StorageI8, {77}, {77, 77, 77, 77}},
                    PackedCase{"Rgb888", StorageRgb888, {1, 2, 3}, {1, 2, 3, 0xAA}},
                    PackedCase{"Rgba8888", StorageRgba8888, {1, 2, 3, 4}, {1, 2, 3, 4}}),
    [](const testing::TestParamInfo<PackedCase>& info) { return std::string(info.param.name); });

TEST(BoardFetch, BgraBytesComeOutAsRedGreenBlueAlpha) {
  FetchFixture f(BoardTexelFormatTable[2], 8, 0);
  // The first stored byte is blue, so 1, 2, 3 has to come out reversed while alpha stays last.
  f.store(0, {1, 2, 3, 4});
  EXPECT_EQ(f.fetch(0, 0), (Bytes{3, 2, 1, 4}));
}

TEST(BorderColour, AnswersOutsideAnUnborderedLevel) {
  FetchFixture f(TexelFormatTable[StorageRgba8888], 8, 0);
  // 0.5 × 255 = 127.5 becomes 127 and 0.25 × 255 = 63.75 becomes 63.
  const GLfloat colour[4] = {1.0f, 0.5f, 0.25f, 0.0f};
  std::memcpy(f.texture.texParams.borderColor, colour, sizeof colour);
  // One step outside each edge, and one corner where both coordinates are out of range.
  for (auto [row, column] : {std::pair{8, 0}, {-1, 0}, {0, 8}, {0, -1}, {8, -1}})
    EXPECT_EQ(f.fetch(row, column), (Bytes{255, 127, 63, 0})) << row << "," << column;
  // The last texel inside must still come from the stored zeros, which fixes the edge at 8.
  EXPECT_EQ(f.fetch(7, 7), (Bytes{0, 0, 0, 0}));
}

TEST(BorderColour, ChoosesComponentsByLayout) {
  const GLfloat colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
  struct Case {
    uint32_t storage;
    Bytes expected;
  };
  // Luminance and intensity take the border's red, and intensity also puts it in alpha. Alpha
  // comes from the fourth component, 0.75 × 255 = 191.25 cut to 191. Components the layout lacks
  // stay at the filler.
  for (const Case& c : {Case{StorageL8, {255, 255, 255, 0xAA}}, Case{StorageL8A8, {255, 255, 255, 191}},
                        Case{StorageI8, {255, 255, 255, 255}}, Case{StorageA8, {0xAA, 0xAA, 0xAA, 191}},
                        Case{StorageRgb565, {255, 127, 63, 0xAA}}}) {
    FetchFixture f(TexelFormatTable[c.storage], 8, 0);
    std::memcpy(f.texture.texParams.borderColor, colour, sizeof colour);
    EXPECT_EQ(f.fetch(-1, 3), c.expected) << "storage " << c.storage;
  }
}

TEST(BorderedFetch, AddressesTheStoredImageWithItsBorder) {
  for (uint32_t storage = 0; storage < 15; ++storage) {
    // Index layouts need a palette to give a colour, and none is set here.
    if (storage == StorageCi8 || storage == StorageCi16) continue;
    FetchFixture f(TexelFormatTable[storage], 4, 1);
    const uint32_t bytes = __glBytesPerTexel(&TexelFormatTable[storage]);
    // Elements count in the 6 × 6 stored image: (0, 0) is 1 × 6 + 1 = 7 and (4, 4) is 5 × 6 + 5 =
    // 35.
    for (auto [row, column, element] : {std::tuple{-1, -1, 0}, {0, 0, 7}, {4, 4, 35}}) {
      std::fill(f.texels.begin(), f.texels.end(), 0);
      std::memset(f.texels.data() + element * bytes, 0xFF, bytes);
      // Starting from zeros matters, because the usual filler would make a component the layout
      // skips look like a fetched value.
      const Bytes got = f.fetch(row, column, {0, 0, 0, 0});
      EXPECT_NE(got, (Bytes{0, 0, 0, 0})) << "storage " << storage << " element " << element;
      // The neighbour has to stay zero, which catches an address that ignores the coordinate or
      // the texel size. At column 4 the left neighbour is taken, since column 5 lies beyond the
      // border.
      EXPECT_EQ(f.fetch(row, column + (column < 4 ? 1 : -1), {0, 0, 0, 0}), (Bytes{0, 0, 0, 0}))
          << "storage " << storage << " beside element " << element;
    }
  }
}

TEST(IndexFetch, ColourIndexModeWritesTheIndexIntoRedOnly) {
  FetchFixture f(TexelFormatTable[StorageCi16], 8, 0);
  f.texture.baseFormat = GL_COLOR_INDEX;
  // The index is 0x1234, and just its low byte fits in red.
  f.store(0, {0x34, 0x12});
  EXPECT_EQ(f.fetch(0, 0), (Bytes{0x34, 0xAA, 0xAA, 0xAA}));
}

TEST(IndexFetch, RgbaModeReadsThePaletteEntry) {
  FetchFixture f(TexelFormatTable[StorageCi8], 8, 0);
  std::vector<uint8_t> palette(256 * 3);
  // Entry 200 of three bytes each starts at 200 × 3 = 600.
  palette[600] = 10, palette[601] = 20, palette[602] = 30;
  f.texture.palette = palette.data();
  f.texture.paletteBaseFormat = GL_RGB;
  f.texture.colorTable.tableWidth = 256;
  f.texture.colorTable.paletteBytes = uint32_t(palette.size());
  f.store(0, {200});
  EXPECT_EQ(f.fetch(0, 0), (Bytes{10, 20, 30, 0xAA}));

  // The same bytes now count as two per entry, so index 200 starts at byte 400. The base format
  // sets the stride as well as the component order.
  f.texture.paletteBaseFormat = GL_LUMINANCE_ALPHA;
  EXPECT_EQ(f.fetch(0, 0), (Bytes{palette[400], palette[400], palette[400], palette[401]}));
}

TEST(IndexFetch, IndexPastTheTableOrNoPaletteReadsZeros) {
  FetchFixture f(TexelFormatTable[StorageCi8], 8, 0);
  std::vector<uint8_t> palette(4 * 4, 0xFF);
  f.texture.palette = palette.data();
  f.texture.paletteBaseFormat = GL_RGBA;
  f.texture.colorTable.tableWidth = 4;
  f.texture.colorTable.paletteBytes = uint32_t(palette.size());
  // Index 3 is the last of four entries and index 4 the first past them, so the pair pins the
  // bound.
  f.store(0, {3});
  f.store(1, {4});
  EXPECT_EQ(f.fetch(0, 0), (Bytes{255, 255, 255, 255}));
  EXPECT_EQ(f.fetch(0, 1), (Bytes{0, 0, 0, 0}));
  f.texture.palette = nullptr;
  // A missing palette also writes alpha as zero, and not the filler or an opaque value.
  EXPECT_EQ(f.fetch(0, 0), (Bytes{0, 0, 0, 0}));
}

TEST(IndexFetch, BorderIndexIsTheLowByteOfRed) {
  FetchFixture f(TexelFormatTable[StorageCi16], 8, 0);
  f.texture.baseFormat = GL_COLOR_INDEX;
  f.texture.texParams.borderColor[0] = 1.0f;
  // Red of 1.0 turns into 255, and as in the interior the other three bytes are not written.
  EXPECT_EQ(f.fetch(-1, 0), (Bytes{255, 0xAA, 0xAA, 0xAA}));
}
}  // namespace
