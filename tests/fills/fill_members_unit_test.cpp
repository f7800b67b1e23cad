// The 96 members: the pick table, each member's planes against its siblings',
// depth alike in every member, and the choice the fast-path picker asks for.
#include <set>
#include "fill_harness.h"

namespace {

// The loop also checks that isTriangleFillKey agrees with the table for each key, so the two must
// be changed together. Keys with 10 in the two bits 0x0c have no member: that is one key in four,
// so 128 keys leave 96.
TEST(FillPicks, OneMemberPerKeyAndNoneForTheMissingTextureForm) {
  std::set<TriangleFillProc> members;
  for (uint32_t key = 0; key < kTriangleFillKeyCount; ++key) {
    bool missing = (key & 0x0c) == 0x08;
    EXPECT_EQ(RgbaTriangleFillPicks[key] == nullptr, missing) << std::hex << key;
    EXPECT_EQ(isTriangleFillKey(key), !missing);
    // A set keeps one copy of equal pointers, so the count of 96 below also proves that no two
    // keys share a function.
    if (RgbaTriangleFillPicks[key]) members.insert(RgbaTriangleFillPicks[key]);
  }
  EXPECT_EQ(members.size(), 96u);
  EXPECT_EQ(RgbaTriangleFillPicks[0x13], &__glFillTriangleRgba<0x13>);
}

// What a member handed on, with addresses as offsets into their buffers.
struct ChunkTrace {
  // Each run draws into buffers of its own, so raw addresses would differ between two runs of the
  // same member; offsets from the buffer base can be compared.
  uint32_t mask;
  int32_t spanX, spanY, pixelStep;
  intptr_t dest, depth, stencil;
  // The defaulted comparison takes in each field, so a field added here is checked in every member
  // without further work.
  bool operator==(const ChunkTrace&) const = default;
};

// Chunks stand in the order of the calls. Pixels are stored row by row, so in the 80 wide buffer
// of MemberScene pixel (x, y) is at y * 80 + x.
struct MemberTrace {
  std::vector<ChunkTrace> chunks;
  std::vector<PixelSample> pixels;
  int addressErrors;
};

// Holds one set of vertices and one texture for all runs, so that two traces can differ only
// through the key and the format. The texture, its level list and the texels point at one another
// inside the object, so a copy would still point into the original.
class MemberScene {
 public:
  MemberScene() {
    level.texels = texels;
    level.levelSize[0] = level.levelSize[1] = 16;
    level.log2Width = level.log2Height = 4;
    levels[0] = &level;
    texture.levels = levels;
    // A triangle walked left to right, one right to left, both longer than a
    // chunk and with two halves, and one reaching past the buffer's corner.
    const float corners[][3][2] = {{{2.3f, 1.6f}, {77.9f, 20.2f}, {9.1f, 61.4f}},
                                   {{75.2f, 3.3f}, {4.4f, 33.8f}, {70.7f, 62.1f}},
                                   {{-5.5f, 50.2f}, {20.5f, 70.1f}, {-9.9f, 75.3f}}};
    for (const auto& t : corners) {
      std::vector<TestVertex> v;
      for (int i = 0; i < 3; ++i) {
        float x = t[i][0], y = t[i][1];
        // Depth, red, green and alpha are linear in the window position, so each plane has a slope
        // that a wrong step would show. At corner (77.9, 20.2) the depth is 0.2 + 0.3895 + 0.0808
        // = 0.6703.
        TestVertex r = fillVertex(x, y, 0.2f + 0.005f * x + 0.004f * y, 0.01f * x, 0.012f * y, 0.5f, 0.3f + 0.008f * y);
        r.texCoords[0][0] = 0.02f * x;
        r.texCoords[0][1] = -0.03f * y;
        // 1/w differs from corner to corner, which keeps the perspective planes distinct from the
        // affine ones.
        r.invW = 1.0f / (1.0f + 0.01f * (x + y));
        v.push_back(r);
      }
      triangles.push_back(v);
    }
    // None of the corners has this colour, so a flat member that took a corner's colour would give
    // other words.
    provoking = fillVertex(0, 0, 0, 0.25f, 0.75f, 0.5f, 0.625f);
  }

  // Draws the three triangles into one fresh harness and copies out what it recorded. A key
  // without depth or stencil gets 0 for that offset, since such a member has no address of that
  // kind to report.
  MemberTrace run(uint32_t key, int format = 5) {
    FillHarness h(format, 80, 72);
    h.ctx->currentTexture[0] = &texture;
    for (auto& t : triangles) h.draw(key, &t[0], &t[1], &t[2], &provoking);
    MemberTrace trace;
    for (const SpanletCall& c : h.calls)
      trace.chunks.push_back({c.mask, c.spanX, c.spanY, c.pixelStep, c.dest - h.colorDesc.bufferBase,
                              (key & FillKeyDepth) ? c.depth - h.depthDesc.bufferBase : 0,
                              (key & FillKeyStencil) ? c.stencil - h.stencilDesc.bufferBase : 0});
    trace.pixels = h.pixels;
    trace.addressErrors = h.addressErrors;
    return trace;
  }

 private:
  uint8_t texels[16 * 16 * 4] = {};
  TextureLevel level{};
  TextureLevel* levels[1] = {};
  TextureObject texture{};
  std::vector<std::vector<TestVertex>> triangles;
  TestVertex provoking;
};

// Every member makes the calls of the flat member 0x00 and, plane by plane,
// hands on exactly the words of the simplest member that has that plane.
TEST(FillMembers, EachPlaneAsInEveryOtherMemberWithIt) {
  MemberScene scene;
  MemberTrace flat = scene.run(0x00);
  ASSERT_GT(flat.chunks.size(), 100u);
  // Indexed by key, with just the listed entries filled: the eight mixes of dither, smooth and
  // alpha, and one member each for affine texture, perspective texture and depth. A new plane
  // needs its simplest member added to the list.
  MemberTrace reference[128];
  for (uint32_t key : {0x00u, 0x01u, 0x02u, 0x03u, 0x04u, 0x0Cu, 0x10u, 0x40u, 0x41u, 0x42u, 0x43u})
    reference[key] = scene.run(key);
  for (uint32_t key : allFillKeys()) {
    SCOPED_TRACE(::testing::Message() << "key 0x" << std::hex << key);
    MemberTrace t = scene.run(key);
    EXPECT_EQ(t.addressErrors, 0);
    ASSERT_EQ(t.chunks.size(), flat.chunks.size());
    for (size_t i = 0; i < t.chunks.size(); ++i) {
      // The flat member has 0 for the depth and stencil offsets, so these two are taken from the
      // member under test. What remains compared is the mask, the position, the direction and the
      // colour address.
      ChunkTrace expected = flat.chunks[i];
      expected.depth = t.chunks[i].depth;
      expected.stencil = t.chunks[i].stencil;
      ASSERT_EQ(t.chunks[i], expected) << i;
    }
    // Texture, depth and stencil must not affect the colour words, so their bits are dropped to
    // find the reference: key 0x77 is compared with 0x43.
    uint32_t colorKey = key & (FillKeyDither | FillKeySmooth | FillKeyAlpha);
    for (size_t i = 0; i < t.pixels.size(); ++i) {
      const PixelSample& p = t.pixels[i];
      ASSERT_EQ(p.hits, flat.pixels[i].hits);
      if (!p.hits) continue;
      const PixelSample& c = reference[colorKey].pixels[i];
      for (int ch = 0; ch < ((key & FillKeyAlpha) ? 4 : 3); ++ch) ASSERT_EQ(p.color[ch], c.color[ch]) << i;
      if (key & FillKeyDither) {
        ASSERT_EQ(p.dither, reference[0x01].pixels[i].dither);
      }
      if (key & FillKeyDepth) {
        ASSERT_EQ(p.z, reference[0x10].pixels[i].z) << i;
      }
      // The two texture bits are one field: 0x04 stands for s and t, 0x0c for s, t and q over w.
      // Testing a single bit would mix up the two forms.
      if ((key & 0x0c) == 0x04) {
        ASSERT_EQ(p.s, reference[0x04].pixels[i].s);
        ASSERT_EQ(p.t, reference[0x04].pixels[i].t);
      }
      if ((key & 0x0c) == 0x0c) {
        ASSERT_EQ(p.sq, reference[0x0C].pixels[i].sq);
        ASSERT_EQ(p.tq, reference[0x0C].pixels[i].tq);
        ASSERT_EQ(p.q, reference[0x0C].pixels[i].q);
      }
    }
    // The alpha group of a member with alpha is its twin's colour scheme.
    if (key & FillKeyAlpha) {
      // Key 0x77 has colour key 0x43, whose twin is 0x03: adding alpha must leave the other three
      // channels as they were.
      const MemberTrace& twin = reference[colorKey & ~FillKeyAlpha];
      for (size_t i = 0; i < t.pixels.size(); ++i)
        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(t.pixels[i].color[ch], twin.pixels[i].color[ch]);
    }
  }
}

// The colour of every pixel is the plane at its centre, flat colours the
// provoking vertex's: checked once against the references above.
TEST(FillMembers, ReferencePlanesAtPixelCentres) {
  MemberScene scene;
  MemberTrace smooth = scene.run(0x02, 10);
  MemberTrace flat = scene.run(0x00, 10);
  int checked = 0;
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 80; ++x) {
      const PixelSample& p = smooth.pixels[y * 80 + x];
      if (!p.hits) continue;
      // Blue is constant: 0.5 x 255 + 0.5.
      ASSERT_EQ(p.color[2] >> 16, 128u);
      // With the half added this is 64.25, and the shift drops the fraction.
      ASSERT_EQ(flat.pixels[y * 80 + x].color[0] >> 16, 64u);   // 0.25 x 255 = 63.75
      ++checked;
    }
  // Keeps the test from passing on an empty picture, as pixels without a hit are skipped.
  EXPECT_GT(checked, 2000);
}

// GL_LESS, then the same vertices with GL_EQUAL and another colour through
// another member: every pixel of the first pass is drawn again.
TEST(FillMembers, EqualDepthMultipassAcrossMembers) {
  for (int bits : {16, 32})
    for (uint32_t second : {0x12u, 0x13u, 0x52u, 0x50u, 0x11u, 0x36u, 0x7Fu, 0x3Cu}) {
      FillHarness h(10, 64, 64, bits);
      h.fillDepth(bits == 16 ? 0xFFFFu : 0xFFFFFFFFu);
      h.storeColors = true;
      h.depthTest = DepthStandIn::Less;
      auto v = [](float x, float y, float g) { return fillVertex(x, y, 0.1f + 0.011f * x + 0.003f * y, 0, g, 0); };
      TestVertex a = v(1.3f, 2.1f, 0), b = v(62.7f, 9.9f, 0), c = v(5.5f, 60.2f, 0);
      h.draw(0x10, &a, &b, &c);
      // The triangle's area is about 1767 pixels, so the limit of 1500 catches a first pass that
      // was mostly lost.
      int first = h.covered();
      ASSERT_GT(first, 1500);
      h.depthTest = DepthStandIn::Equal;
      TestVertex d = v(1.3f, 2.1f, 1), e = v(62.7f, 9.9f, 1), f = v(5.5f, 60.2f, 1);
      // The corners repeat the first pass to the bit, with green 1 in place of 0. GL_EQUAL passes
      // only if the second member computes the very same depth words, whatever other planes it
      // carries.
      h.draw(second, &d, &e, &f, &f);
      int changed = 0;
      // The first pass stores black, so a colour other than 0 can only come from the second pass.
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) changed += h.storedColor(x, y) != 0;
      EXPECT_EQ(changed, first) << bits << " key " << std::hex << second;
    }
}

// GoogleTest builds a new fixture for each test, so changes to the context do not carry over. The
// texture starts without levels, which lets a test bind it while it is still incomplete.
class FillPickGuards : public ::testing::Test {
 protected:
  FillHarness h{5};
  TextureLevel level{};
  TextureLevel* levels[1] = {&level};
  TextureObject texture{};
};

TEST_F(FillPickGuards, TheMemberWhereItMayServe) {
  for (uint32_t key : {0x00u, 0x13u, 0x33u, 0x73u}) EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, key), RgbaTriangleFillPicks[key]);
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x08), nullptr);
  // 0x4B has 10 in the texture bits and so no member. The next two keys lie past the end of the
  // table and must be refused before it is indexed.
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x4B), nullptr);
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 128), nullptr);
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0xFFFFFFFF), nullptr);
}

TEST_F(FillPickGuards, FormatsTheChainDoesNotServeTakeTheGenericFill) {
  for (int format : {0, 1, 6, 7, 13}) {
    h.ctx->frontBuffer.pixelFormat = format;
    EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x02), nullptr) << format;
  }
  for (int format : {2, 4, 5, 10}) {
    h.ctx->frontBuffer.pixelFormat = format;
    EXPECT_NE(__glPickRgbaTriangleFill(h.ctx, 0x02), nullptr) << format;
  }
  // The format is still 10, which was just served, so a refusal here comes from drawToBoth alone.
  // It is reset before the colour buffer is removed for the same reason.
  h.ctx->drawToBoth = 1;
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x02), nullptr);
  h.ctx->drawToBoth = 0;
  h.ctx->drawColorBuffer = nullptr;
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x02), nullptr);
}

TEST_F(FillPickGuards, BuffersAndTexturesTheKeyNeeds) {
  h.depthDesc.bitsPerElement = 24;
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x12), nullptr);
  EXPECT_NE(__glPickRgbaTriangleFill(h.ctx, 0x02), nullptr);
  // A depth of 16 bits is put back first, so that the next refusal is due to the absent
  // description and not to the 24 bits.
  h.depthDesc.bitsPerElement = 16;
  h.ctx->depthBuffer.header.description = nullptr;
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x12), nullptr);
  h.ctx->stencilBuffer.header.description = nullptr;
  // 0x22 has no depth bit, so the depth description that is still null plays no part here.
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x22), nullptr);
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x06), nullptr);
  h.ctx->currentTexture[0] = &texture;
  // A bound texture without levels is refused just like no texture at all; once levels is set, the
  // same key is served.
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x0E), nullptr);
  texture.levels = levels;
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x0E), RgbaTriangleFillPicks[0x0E]);
  EXPECT_EQ(__glPickRgbaTriangleFill(h.ctx, 0x46), RgbaTriangleFillPicks[0x46]);
}

}  // namespace
