// The fast-path picker on colour-index visuals: the fill key and the final
// stages from rasterModeFlags, the write masks, and the states it declines
// or gives to the generic fill.
#include "gl/fills/ci_triangle_fill.h"
#include "gl/raster/fog_triangle_wrapper.h"
#include "path_harness.h"
#include "test_texture.h"

using namespace path_test;

namespace {

struct CiCase {
  const char* name;
  uint32_t flags;
  void (*state)(RenderingContext*);
  int fillKey;                 // -1: the generic fill
  SpanletProc first;           // firstSpanlet without the scissor stage
  SpanletProc afterColor;      // null: not looked at
};

void noState(RenderingContext*) {}
void xorOp(RenderingContext* ctx) { ctx->logicOp = GL_XOR; }
void lowNibble(RenderingContext* ctx) { ctx->indexWriteMask = 0x0F; }
void noBits(RenderingContext* ctx) { ctx->indexWriteMask = 0; }
void bothBuffers(RenderingContext* ctx) { ctx->drawBuffer = GL_FRONT_AND_BACK; }

TEST(CiPicker, KeysAndFinalStages) {
  const CiCase cases[] = {
      {"flat", 0, noState, 0x00, __glPickColorStoreSpanlet(1, 0x00), nullptr},
      {"flat dithered", RasterDither, noState, 0x01, __glPickColorStoreSpanlet(1, 0x01), nullptr},
      {"smooth", RasterColorInterp | RasterSmoothShade, noState, 0x02, __glPickColorStoreSpanlet(1, 0x02), nullptr},
      {"smooth dithered", RasterColorInterp | RasterSmoothShade | RasterDither, noState, 0x03,
       __glPickColorStoreSpanlet(1, 0x03), nullptr},
      {"xor", RasterLogicOp, xorOp, 0x00, __glPickColorSpanlet(1, 0x00), __glPickStoreSpanlet(1, 0x06)},
      {"xor dithered", RasterLogicOp | RasterDither, xorOp, 0x01, __glPickColorSpanlet(1, 0x00),
       __glPickStoreSpanlet(1, 0x16)},
      {"partial index mask", RasterMaskedWrite, lowNibble, 0x00, __glPickColorSpanlet(1, 0x00),
       __glPickGenericStoreSpanlet(1)},
      {"no index bits written", RasterMaskedWrite, noBits, 0x00, __glEmptyProc, nullptr},
      {"per-pixel fog", RasterFogPixel, noState, -1, __glPickColorSpanlet(1, 0x00), __glFogSpanletIndex},
      {"flat with vertex fog", RasterFogVertex, noState, 0x00, __glPickColorStoreSpanlet(1, 0x00), nullptr},
      {"both buffers", 0, bothBuffers, -1, __glPickColorSpanlet(1, 0x00), __glBothBuffersSpanlet},
  };
  for (const CiCase& c : cases) {
    SCOPED_TRACE(c.name);
    PathHarness h(raster_test::indexSpec(8, 16, 8));
    h.ctx->noScissorStage = 1;
    c.state(h.ctx);
    ASSERT_TRUE(h.choose(c.flags));
    ASSERT_NE(c.first, nullptr);
    EXPECT_EQ(h.ctx->firstSpanlet, c.first);
    if (c.afterColor) {
      EXPECT_EQ(h.ctx->afterColorStage, c.afterColor);
    }
    TriangleFillProc fill = h.ctx->triangleFill;
    if (c.flags & RasterFogVertex) {
      EXPECT_EQ(fill, __glFogTriangleWrapper);
      fill = h.ctx->savedTriangleFill;
    }
    EXPECT_EQ(fill, c.fillKey < 0 ? __glFillTriangleGeneric : CiTriangleFillPicks[c.fillKey]);
  }
}

TEST(CiPicker, DepthAndStencilKeys) {
  struct {
    uint32_t flags;
    uint32_t key;
  } cases[] = {{RasterDepthBuffer | RasterDepthTest, 0x10},
               {RasterStencil, 0x20},
               {RasterDepthBuffer | RasterDepthTest | RasterStencil | RasterDither | RasterColorInterp, 0x33}};
  for (int depthBits : {16, 32})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << depthBits << " 0x" << std::hex << c.key);
      PathHarness h(raster_test::indexSpec(8, depthBits, 8));
      ASSERT_TRUE(h.choose(c.flags));
      EXPECT_EQ(h.ctx->triangleFill, CiTriangleFillPicks[c.key]);
    }
}

void modulate(RenderingContext* ctx) { ctx->textureUnit0.env->mode = GL_MODULATE; }
void blend(RenderingContext* ctx) { ctx->textureUnit0.env->mode = GL_BLEND; }

// Index buffers wider than a byte, polygon offset, and the texture functions
// without a colour-index stage (GL_MODULATE's code 0x0C, GL_BLEND's 0x10
// past the array) leave triangles to the span-procedure fill.
TEST(CiPicker, Declines) {
  for (int bits : {16, 24, 32}) {
    PathHarness h(raster_test::indexSpec(bits, 16, 8));
    EXPECT_FALSE(h.choose(0)) << bits;
  }
  PathHarness offset(raster_test::indexSpec(8, 16, 8));
  EXPECT_FALSE(offset.choose(RasterDepthBuffer | RasterDepthTest | RasterPolygonOffset));

  TestTexture texture(3);
  TextureEnvState env{};
  for (void (*mode)(RenderingContext*) : {modulate, blend}) {
    PathHarness h(raster_test::indexSpec(8, 16, 8));
    h.ctx->textureUnit0.env = &env;
    h.ctx->currentTexture[0] = &texture.object;
    mode(h.ctx);
    EXPECT_FALSE(h.choose(RasterTexture));
  }
  // No stage of the colour-index arrays serves them.
  EXPECT_EQ(__glPickColorStoreSpanlet(1, 0x0C), nullptr);
  EXPECT_EQ(__glPickColorSpanlet(1, 0x0C), nullptr);
  EXPECT_EQ(__glPickColorStoreSpanlet(1, 0x10), nullptr);
  EXPECT_EQ(__glPickColorSpanlet(1, 0x10), nullptr);
}

// Textured members read level 0 of unit 0's texture: without one (unit 1
// textured alone) the generic fill serves.
TEST(CiPicker, TexturedMembersOnlyWithATextureOnUnitZero) {
  PathHarness h(raster_test::indexSpec(8, 16, 8));
  ASSERT_TRUE(h.choose(0));
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x04), nullptr);
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x1C), nullptr);
  TestTexture texture(3);
  h.ctx->currentTexture[1] = &texture.object;
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x04), nullptr);
  h.ctx->currentTexture[0] = &texture.object;
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x04), CiTriangleFillPicks[0x04]);
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x3F), CiTriangleFillPicks[0x3F]);
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x08), nullptr);
  EXPECT_EQ(__glPickCiTriangleFill(h.ctx, 0x40), nullptr);
  // Never on an RGBA buffer.
  PathHarness rgba(5);
  ASSERT_TRUE(rgba.choose(0));
  EXPECT_EQ(__glPickCiTriangleFill(rgba.ctx, 0x00), nullptr);
}

// Through the installed fill and chain: flat index 3 on the 8-bit buffer.
TEST(CiPicker, InstalledPathDrawsTheIndex) {
  PathHarness h(raster_test::indexSpec(8, 16, 8));
  ASSERT_TRUE(h.choose(RasterDither));
  VertexRecord a = vertexAt(0, 0, 0.5f, 3.0f), b = vertexAt(16, 0, 0.5f, 3.0f), c = vertexAt(0, 16, 0.5f, 3.0f);
  h.draw(a, b, c);
  EXPECT_EQ(h.colorAt(0, 0), 3u);
  EXPECT_EQ(h.colorAt(7, 7), 3u);
  EXPECT_EQ(h.colorAt(15, 15), 0u);
}

}  // namespace
