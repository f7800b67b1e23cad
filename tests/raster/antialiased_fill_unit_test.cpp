// The antialiased fill on a 16-bit colour-index drawable (which the spanlet
// path declines): coverage folded into the low index bits, slivers that have
// no wholly covered pixel drawn as fragments alone, and the texture sampled
// for edge fragments at their sample points.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "gl/raster/span_procs.h"
#include "index_gl_context.h"

namespace {
using raster_test::IndexGlContext;

int spansRendered = 0;
void countSpan(RenderingContext*) { ++spansRendered; }

struct TexelRequest {
  GLfloat s, t, lod;
};
std::vector<TexelRequest> texelRequests;
void recordTexel(RenderingContext*, GLfloat color[4], GLfloat s, GLfloat t, GLfloat lod) {
  texelRequests.push_back({s, t, lod});
  color[0] = 0x50;
}

class SmoothIndexTriangles : public testing::Test {
 protected:
  IndexGlContext gl{16, 16, 16};
  void SetUp() override {
    glClearIndex(0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_POLYGON_SMOOTH);
  }
  void triangle(float index, const float (&corners)[3][2]) {
    glIndexf(index);
    glBegin(GL_TRIANGLES);
    for (const auto& c : corners) gl.vertexAt(c[0], c[1]);
    glEnd();
  }
  // Draws with renderSpan counted; the number of spans rendered.
  int spansOf(const float (&corners)[3][2]) {
    triangle(1, {{0, 0}, {0, 0}, {0, 0}});   // validates
    EXPECT_EQ(gl.ctx->triangleFill, __glFillTriangleAntialiased);
    const ContextProc saved = gl.ctx->renderSpan;
    gl.ctx->renderSpan = countSpan;
    spansRendered = 0;
    triangle(0x35, corners);
    gl.ctx->renderSpan = saved;
    return spansRendered;
  }
};

TEST_F(SmoothIndexTriangles, HalfCoverageSetsTheLowIndexBitsToEight) {
  triangle(0x35, {{2, 2.5f}, {10, 2.5f}, {2, 10.5f}});
  EXPECT_EQ(gl.ctx->triangleFill, __glFillTriangleAntialiased);
  for (int x = 2; x <= 8; ++x) EXPECT_EQ(gl.indexAt(x, 2), 0x38u) << x;
  EXPECT_EQ(gl.indexAt(3, 3), 0x35u) << "wholly covered pixels keep their index";
  EXPECT_EQ(gl.indexAt(1, 2), 0u);
  EXPECT_EQ(gl.indexAt(2, 1), 0u);
}

TEST_F(SmoothIndexTriangles, ASliverWithoutAFullPixelRendersNoSpan) {
  EXPECT_EQ(spansOf({{1.2f, 2.1f}, {14.6f, 2.4f}, {1.2f, 2.7f}}), 0);
  EXPECT_NE(gl.indexAt(5, 2), 0u) << "the sliver's fragments were drawn";
  EXPECT_GT(spansOf({{1.2f, 1.1f}, {14.6f, 1.4f}, {1.2f, 9.7f}}), 0);
}

TEST_F(SmoothIndexTriangles, EdgeFragmentsSampleTheTextureAtTheirSamplePoints) {
  triangle(1, {{0, 0}, {0, 0}, {0, 0}});   // validates
  RenderingContext* ctx = gl.ctx;
  // s = x / 16 and t = (y - 2.5) / 16 once divided by q = 2.
  const float corners[3][2] = {{0, 2.5f}, {16, 2.5f}, {0, 18.5f}};
  VertexRecord v[3]{};
  for (int k = 0; k < 3; ++k) {
    const float x = corners[k][0], y = corners[k][1];
    v[k].winCoords[0] = x + GLfloat(ctx->windowBiasX);
    v[k].winCoords[1] = y + GLfloat(ctx->windowBiasY);
    v[k].winCoords[2] = 0.5f;
    v[k].invW = 1.0f;
    v[k].frontColor[0] = 0x35;
    v[k].colorPtr = v[k].frontColor;
    v[k].texCoords[0][0] = 2.0f * x / 16.0f;
    v[k].texCoords[0][1] = 2.0f * (y - 2.5f) / 16.0f;
    v[k].texCoords[0][3] = 2.0f;
  }
  const uint32_t flags = ctx->rasterModeFlags;
  ctx->rasterModeFlags |= RasterTexture;
  ctx->textureSampleProc = recordTexel;
  texelRequests.clear();
  __glFillTriangleAntialiased(ctx, &v[0], &v[1], &v[2]);
  ctx->rasterModeFlags = flags;
  ctx->textureSampleProc = nullptr;

  // Row 2 is half covered; its inside samples are centred at y = 2.75.
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(gl.indexAt(x, 2), 0x58u) << x;
    const GLfloat s = (GLfloat(x) + 0.5f) / 16.0f, t = 0.25f / 16.0f;
    bool found = false;
    for (const TexelRequest& r : texelRequests)
      found |= std::fabs(r.s - s) < 1e-5f && std::fabs(r.t - t) < 1e-5f && r.lod == 0.0f;
    EXPECT_TRUE(found) << "no texel requested at the sample point of pixel " << x;
  }
}
}  // namespace
