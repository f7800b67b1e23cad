// A context made for the geometry unit tests: a 100×100 RGBA window context
// with identity matrices, the geometry procedures installed as make-current
// installs them, and a validation that computes what the pickers read.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "board/clip_code_frustum.h"
#include "board/empty_procs.h"
#include "board/fan_polygon_batches.h"
#include "board/point_transform_picks.h"
#include "context_stand_in.h"
#include "dispatch.h"
#include "empty_procs.h"
#include "gl/geometry/clip_interpolation.h"
#include "gl/geometry/core_geometry_procs.h"
#include "gl/geometry/current_color.h"
#include "gl/geometry/feedback.h"
#include "gl/geometry/matrix.h"
#include "gl/geometry/pickers.h"
#include "gl/geometry/primitives.h"
#include "gl/geometry/vertex_path.h"
#include "gl/geometry/viewport.h"

namespace geometry_test {

// Blocks come zeroed from calloc here as well, and from the C heap, because TearDown hands the
// context's arrays straight to std::free.
inline void* testAlloc(RenderingContext*, size_t bytes) { return std::calloc(1, bytes); }
inline void* testAllocZeroed(RenderingContext*, size_t count, size_t size) { return std::calloc(count, size); }
inline void testFree(RenderingContext*, void* block) { std::free(block); }

// Both counters are shared by the whole process, so SetUp resets them and a test reads counts from
// its own start.
inline int finishCalls = 0;
inline void countFinish(RenderingContext*) { ++finishCalls; }
inline int validations = 0;

// What core validation derives for the state these tests change.
inline void standInValidate(RenderingContext* ctx) {
  ++validations;
  uint32_t f = ctx->visualConfig.visualFlags.rgba ? uint32_t(RasterRgba) : 0u;
  if (ctx->shadeModel == GL_SMOOTH) f |= RasterSmoothShade | RasterColorInterp;
  // Enabling the depth test on a visual without a depth buffer sets neither depth flag.
  if ((ctx->enables & EnableDepthTest) && ctx->visualConfig.visualFlags.hasDepth)
    f |= RasterDepthBuffer | RasterDepthTest;
  if (ctx->enables & EnableCullFace) f |= RasterCullFace;
  if (ctx->anyTextureActive) f |= RasterTexture;
  ctx->rasterModeFlags = f;
  // Entry 0 holds the needs common to the first three entries; lighting or smooth shading then
  // adds front colours to entries 1 and 2. With smooth shading, texture unit 0 active and a clip
  // plane on, entry 1 becomes TexGenDone, EyeCoords and FrontLit together.
  uint32_t w = ctx->textureActive[0] ? uint32_t(kVertexTexGenDone) : 0u;
  if (ctx->clipPlaneEnables) w |= kVertexEyeCoords;
  ctx->vertexNeeds[0] = w;
  ctx->vertexNeeds[1] = ctx->vertexNeeds[2] = w;
  if ((ctx->enables & EnableLighting) || (f & RasterSmoothShade)) {
    ctx->vertexNeeds[1] |= kVertexFrontLit;
    ctx->vertexNeeds[2] |= kVertexFrontLit;
  }
  // Smooth shading gives entry 3 the union of entries 1 and 2 without the texture bit, so
  // EyeCoords and FrontLit in that example. Other shade models give 0.
  ctx->vertexNeeds[3] =
      ctx->shadeModel == GL_SMOOTH ? (ctx->vertexNeeds[1] | ctx->vertexNeeds[2]) & ~uint32_t(kVertexTexGenDone) : 0;
  // The pickers run last because they read the flags and vertex needs stored above.
  __glChooseColorEntries(ctx);
  __glChooseClipInterpTable(ctx);
  __glChooseClipProcs(ctx);
  __glChooseBitmapProc(ctx);
  __glChooseVertexProcs(ctx);
  __glChooseTriangleProcs(ctx);
  __glChoosePointProcs(ctx);
  __glChooseLineProcs(ctx);
  ctx->dirtyBits = ctx->dirtyBits2 = 0;
}

inline void standInChooseMatrixProcs(RenderingContext* ctx) {
  switch (ctx->matrixMode) {
    case GL_PROJECTION:
      ctx->pushMatrixProc = __glPushProjection, ctx->popMatrixProc = __glPopProjection;
      ctx->loadIdentityProc = __glLoadProjection;
      break;
    case GL_TEXTURE:
      ctx->pushMatrixProc = __glPushTexture, ctx->popMatrixProc = __glPopTexture;
      ctx->loadIdentityProc = __glLoadTexture;
      break;
    // GL_MODELVIEW lands here, and so does a mode that was never set.
    default:
      ctx->pushMatrixProc = __glPushModelView, ctx->popMatrixProc = __glPopModelView;
      ctx->loadIdentityProc = __glLoadModelView;
      break;
  }
}

class GeometryTest : public ::testing::Test {
 protected:
  ContextStandIn standIn;
  // Initialised from standIn, so it must stay declared after it.
  RenderingContext* ctx = standIn.ctx;

  void SetUp() override {
    finishCalls = 0;
    validations = 0;
    unsetenv("GLERRORABORT");
    ctx->imports.allocMemory = testAlloc;
    ctx->imports.allocZeroed = testAllocZeroed;
    ctx->imports.freeMemory = testFree;
    ctx->visualConfig.visualFlags.rgba = 1;
    ctx->visualConfig.visualFlags.doubleBuffer = 1;
    ctx->visualConfig.visualFlags.hasDepth = 1;
    // The constants come before the allocations: the name stack below takes its size from
    // maxNameStackDepth, 128 entries.
    setConstants();
    installProcedures();
    setDefaults();
    __glAllocClipPlanes(ctx);
    ctx->nameStack = static_cast<GLuint*>(std::calloc(size_t(ctx->maxNameStackDepth), sizeof(GLuint)));
    ctx->nameStackPointer = ctx->nameStack;
    __glInitMatrixStacks(ctx);
    standInChooseMatrixProcs(ctx);
    glViewport(0, 0, 100, 100);
    glScissor(0, 0, 100, 100);
    // Set after glViewport and glScissor, so whatever state or error those calls leave is
    // overwritten and the first glBegin validates.
    ctx->beginState = 2;
    ctx->dirtyBits = 0x7FF;
    ctx->errorCode = 0;
  }

  void TearDown() override {
    // Frees the base of the name stack, not nameStackPointer, which can have moved. Arrays still
    // null are fine, since std::free ignores null.
    std::free(ctx->nameStack);
    std::free(ctx->clipPlanes);
    std::free(ctx->modelviewStack);
    std::free(ctx->projectionStack);
    std::free(ctx->textureMatrixStack);
    std::free(ctx->scratchVertices);
  }

  // A state change the stand-in validation picks up at the next glBegin.
  void markChanged() {
    ctx->beginState = 2;
    ctx->dirtyBits |= 0x1;
  }

  // Reading clears the error, so a second call gives 0 unless a new error came between.
  GLenum takeError() {
    GLenum e = ctx->errorCode;
    ctx->errorCode = 0;
    return e;
  }

 private:
  void setConstants() {
    ctx->constHalf = 0.5f;
    ctx->constOne = 1.0f;
    ctx->ubyteMax = 255.0f, ctx->ubyteMaxInverse = 1.0f / 255.0f;
    ctx->ushortMax = 65535.0f, ctx->ushortMaxInverse = 1.0f / 65535.0f;
    // A float cannot hold 4294967295 and would round it up to 2^32. This value is 2^32 - 2304, a
    // multiple of the float spacing of 256 there, so it is exact and stays below 2^32.
    ctx->uintMax = 4294964992.0f, ctx->uintMaxInverse = 1.0f / 4294964992.0f;
    ctx->maxClipPlanes = 6;
    ctx->maxViewportWidth = ctx->maxViewportHeight = 2048;
    ctx->windowBiasX = ctx->windowBiasY = 6144;
    ctx->windowBiasXf = ctx->windowBiasYf = 6144.0f;
    ctx->windowOffsetX = ctx->windowOffsetY = 6144;
    ctx->windowOffsetXf = ctx->windowOffsetYf = 6144.0f;
    // The float spacing between 4096 and 8192 is 2^-11, or 1/2048. A viewport of the full 2048
    // placed at the 6144 bias ends at 8192, so its coordinates keep that step.
    ctx->windowBiasUlp = 1.0f / 2048.0f;
    for (int i = 0; i < 4; ++i) {
      ctx->colorMax[i] = 255.0f;
      ctx->colorMaxInverse[i] = 1.0f / 255.0f;
      ctx->colorScale[i] = 1.0f;
    }
    ctx->depthMax = ctx->depthMaxInverse = 1.0f;
    ctx->drawableWidth = ctx->drawableHeight = 100;
    ctx->maxNameStackDepth = 128;
    ctx->maxModelviewStackDepth = 32, ctx->maxProjectionStackDepth = 2, ctx->maxTextureStackDepth = 10;
    // Needs ubyteMaxInverse from above; entry 51, for example, is about 0.2.
    for (int i = 0; i < 256; ++i) ctx->byteToFloat[i] = float(i) * ctx->ubyteMaxInverse;
  }

  void installProcedures() {
    ctx->dispatchTable = ImmediatePrototypeTable;
    // Points into the context itself, so a test that replaces an entry of dispatchTable changes
    // what is executed.
    ctx->executeTable = &ctx->dispatchTable;
    ctx->validateProc = standInValidate;
    ctx->finishProc = countFinish;
    ctx->chooseMatrixProcs = standInChooseMatrixProcs;
    __glInstallCoreGeometryProcs(ctx);
  }

  void setDefaults() {
    // The scaled colour is the plain one times colorMax, 1.0 * 255, and the two must agree.
    for (int i = 0; i < 4; ++i) ctx->currentColor[i] = 1.0f, ctx->currentScaledColor[i] = 255.0f;
    ctx->currentIndex = 1.0f;
    ctx->currentEdgeFlag = kVertexEdgeFlag;
    ctx->currentTexCoord[0][3] = ctx->currentTexCoord[1][3] = 1.0f;
    ctx->shadeModel = GL_SMOOTH;
    ctx->polygonModeFront = ctx->polygonModeBack = GL_FILL;
    ctx->cullFaceMode = GL_BACK;
    ctx->frontFace = GL_CCW;
    ctx->pointSizeInt = 1;
    ctx->depthFunc = GL_LESS;
    ctx->renderMode = GL_RENDER;
    ctx->feedbackType = GL_2D;
    // Assigns the whole word, so lighting, depth test and culling start off.
    ctx->enables = EnableDither;
    ctx->vertexWritePointer = ctx->vertexBuffer;
    // Each record points at its own front colour, so a record copied whole would still point at
    // the source's colour until colorPtr is set again.
    for (VertexRecord& v : ctx->vertexBuffer) v.colorPtr = v.frontColor;
    ctx->rasterPos.colorPtr = ctx->rasterPos.frontColor;
  }
};

}  // namespace geometry_test
