// The RenderingContext after its first make-current: GL defaults, strings,
// constants, and what later make-currents keep.
#include <bit>
#include <cstring>
#include <cmath>
#include "driver_unit_fixture.h"
#include "wgl_process.h"

namespace {
// Calls the Drv entries directly and reads the fields of the RenderingContext they leave behind.
// currentOnWindow opens a window, sets its format, creates a context and makes it current, in that
// order, and dc_ and handle_ keep the pair for later calls. The first make-current fills in the GL
// defaults, strings and constants. Tests of later ones change fields by hand, release the context
// and set it again, to tell what is kept from what is written anew.
class ContextLifecycle : public DriverUnitTest {
 protected:
  // A context made current on a window of the given format; the record is
  // reached through the context's imports.
  RenderingContext* currentOnWindow(int format) {
    // The size of 70 by 50 is read back in TheGlInitialState as the drawable's width and height,
    // so the two must change together.
    HDC dc = HostGetDC(HostCreateWindow(3, 4, 70, 50, nullptr));
    EXPECT_TRUE(HostSetPixelFormat(dc, format, nullptr));
    dc_ = dc;
    handle_ = DrvCreateContext(dc);
    EXPECT_NE(DrvSetContext(dc, handle_, nullptr), nullptr);
    return __glGetCurrentContext();
  }
  // Both fields describe the latest currentOnWindow call only. A test with two contexts has to
  // save the first handle before the second call overwrites it.
  HDC dc_ = nullptr;
  DHGLRC handle_ = 0;
};

TEST_F(ContextLifecycle, TheDrawBufferFollowsTheBuffering) {
  RenderingContext* ctx = currentOnWindow(2);
  EXPECT_EQ(ctx->drawBuffer, static_cast<GLenum>(GL_BACK));
  EXPECT_EQ(ctx->drawBufferRequested, static_cast<GLenum>(GL_BACK));
  // The first context is released but not deleted, so it still exists and the second one must have
  // a different address.
  DrvReleaseContext(handle_);
  RenderingContext* single = currentOnWindow(1);
  EXPECT_NE(single, ctx);
  EXPECT_EQ(single->drawBuffer, static_cast<GLenum>(GL_FRONT));
}

TEST_F(ContextLifecycle, TheBoardStringsAreExact) {
  // Clearing the feature word before the context is made keeps the renderer string free of the MMX
  // suffix, whatever processor runs the test.
  HostTestSetCpuFeatureWord(0);
  RenderingContext* ctx = currentOnWindow(2);
  EXPECT_STREQ(ctx->vendorString, "Korvel Graphics Inc.");
  EXPECT_STREQ(ctx->rendererString, "Korvel V480");
  EXPECT_STREQ(ctx->versionString, "1.1.3 5.20.007");
  EXPECT_STREQ(ctx->extensionsString,
               "GL_ARB_multitexture GL_EXT_abgr GL_EXT_bgra GL_EXT_compiled_vertex_array GL_EXT_packed_pixels "
               "GL_EXT_texture_edge_clamp GL_EXT_vertex_array GL_SGIS_multitexture GL_WIN_swap_hint "
               "WGL_EXT_swap_control ");
  EXPECT_EQ(ctx->cpuFeatures & 1u, 0u);
}

TEST_F(ContextLifecycle, AProcessorWithMmxNamesItInTheRenderer) {
  // Bit 23 is the MMX flag of the processor's feature word. It has to be set before
  // currentOnWindow, which builds the string.
  HostTestSetCpuFeatureWord(1ll << 23);
  EXPECT_STREQ(currentOnWindow(2)->rendererString, "Korvel V480 MMX");
}

TEST_F(ContextLifecycle, ConstantsAndScalesOfA565DepthSixteenVisual) {
  RenderingContext* ctx = currentOnWindow(2);
  EXPECT_EQ(std::bit_cast<uint32_t>(ctx->uintMax), 0x4F7FFFF7u);
  // This is 2^32 - 2304. Floats of this size are 256 apart, so the value lies nine steps below
  // 2^32 and still fits an unsigned 32-bit integer after conversion.
  EXPECT_EQ(ctx->uintMax, 4294964992.0f);
  EXPECT_EQ(ctx->windowBiasUlp, std::ldexp(1.0f, -11));
  EXPECT_EQ(ctx->halfMinusUlp, 0.5f - std::ldexp(1.0f, -11));
  // Red, blue, green, alpha: each the buffer's maximum over 255.
  EXPECT_EQ(ctx->colorScale[0], 31.0f * (1.0f / 255.0f));
  // Multiplying a component of 255 by this scale gives about 31, the largest value of a five-bit
  // channel; green has six bits and reaches 63.
  EXPECT_EQ(ctx->colorScale[1], 31.0f * (1.0f / 255.0f));
  EXPECT_EQ(ctx->colorScale[2], 63.0f * (1.0f / 255.0f));
  EXPECT_EQ(ctx->colorScale[3], 1.0f);
  // This is 65535 * 65536, or 0xFFFF0000: the largest 16-bit depth moved to the top half of a
  // 32-bit word.
  EXPECT_EQ(ctx->depthScale, 4294901760.0f);
  EXPECT_EQ(ctx->byteToFloat[255], 1.0f);
  // The expectation is written as the same product instead of 0.2f, so that it rounds the same way
  // and an exact comparison holds.
  EXPECT_EQ(ctx->byteToFloat[51], 51.0f * (1.0f / 255.0f));
  EXPECT_EQ(ctx->alphaTableSize, 256);
  EXPECT_EQ(ctx->alphaToTableScale, 1.0f);
  EXPECT_EQ(ctx->maxTextureSize, 2048);
  EXPECT_EQ(ctx->textureTargetCount, 4);
  EXPECT_EQ(ctx->maxAttribStackDepth, 16);
  EXPECT_EQ(ctx->maxPixelMapTable, 65536);
  EXPECT_EQ(ctx->contextFlags, 0x3u);
  // Floats from 4096 up to 8192 are 2^-11 apart, so at this bias one step equals the windowBiasUlp
  // checked above.
  EXPECT_EQ(ctx->windowBiasX, 6144);
}

TEST_F(ContextLifecycle, TheGlInitialState) {
  RenderingContext* ctx = currentOnWindow(2);
  EXPECT_EQ(ctx->shadeModel, static_cast<GLenum>(GL_SMOOTH));
  EXPECT_EQ(ctx->frontFace, static_cast<GLenum>(GL_CCW));
  EXPECT_EQ(ctx->cullFaceMode, static_cast<GLenum>(GL_BACK));
  EXPECT_EQ(ctx->depthFunc, static_cast<GLenum>(GL_LESS));
  EXPECT_EQ(ctx->renderMode, static_cast<GLenum>(GL_RENDER));
  EXPECT_EQ(ctx->stencilValueMask, 0xFF);
  EXPECT_EQ(ctx->lineStipplePattern, 0xFFFF);
  EXPECT_EQ(ctx->polygonStippleRows[31], 0xFFFFFFFFu);
  EXPECT_TRUE(ctx->enables & EnableDither);
  EXPECT_EQ(ctx->currentEdgeFlag, 0x1000u);
  EXPECT_EQ(ctx->rasterPosValid, 1);
  EXPECT_EQ(ctx->rasterPos.winCoords[0], ctx->windowOffsetXf);
  // GL's default diffuse colour is 1 for light 0 and 0 for the other lights. Scaled by 255, light
  // 0 reads 255 while light 1 stays 0.
  EXPECT_EQ(ctx->lights[0].diffuse[1], 255.0f);   // rescaled by the colour maxima
  EXPECT_EQ(ctx->lights[1].diffuse[1], 0.0f);
  EXPECT_EQ(ctx->lights[3].spotCutoff, 180.0f);
  EXPECT_EQ(ctx->lightModelAmbient[0], 0.2f * 255.0f);
  EXPECT_EQ(ctx->currentScaledColor[2], 255.0f);
  EXPECT_EQ(ctx->rasterPos.frontColor[0], 255.0f);
  // The first validation built the specular table of the default shininess.
  EXPECT_EQ(ctx->frontMaterialDerived.shininessCached, 0.0f);
  EXPECT_NE(ctx->frontMaterialDerived.specularTableRef, nullptr);
  EXPECT_EQ(ctx->frontMaterial.colorIndexes[2], 1.0f);
  // This pointer and the two below refer to storage inside the context itself, so a plain byte
  // copy of a context would leave them aimed at the original.
  EXPECT_EQ(ctx->vertexWritePointer, &ctx->vertexBuffer[0]);
  EXPECT_EQ(ctx->vertexBuffer[9].colorPtr, ctx->vertexBuffer[9].frontColor);
  EXPECT_EQ(ctx->nameStackPointer, ctx->nameStack);
  // The reset marks everything dirty and the first validation consumes it.
  EXPECT_EQ(ctx->dirtyBits2, 0u);
  EXPECT_EQ(ctx->dirtyBits, 0u);
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->drawableWidth, 70);
  EXPECT_EQ(ctx->drawableHeight, 50);
  EXPECT_EQ(ctx->dispatchTable.count, 336u);
  EXPECT_EQ(ctx->executeTable, &ctx->dispatchTable);
}

TEST_F(ContextLifecycle, ALaterMakeCurrentKeepsTheStateAndMarksValidationPending) {
  RenderingContext* ctx = currentOnWindow(2);
  // These three fields are given values a first make-current would not leave. Afterwards GL_FLAT
  // must survive, while beginState and the glFlush slot must be written again.
  ctx->shadeModel = GL_FLAT;
  ctx->beginState = 0;
  ctx->dispatchTable.slots.glFlush = nullptr;
  ASSERT_TRUE(DrvReleaseContext(handle_));
  // After a release the thread's slot holds NullContext, not a null pointer, so code that reads
  // the slot still finds an object.
  EXPECT_EQ(HostTlsGetValue(contextTlsIndex), NullContext);
  ASSERT_NE(DrvSetContext(dc_, handle_, nullptr), nullptr);
  EXPECT_EQ(ctx->shadeModel, static_cast<GLenum>(GL_FLAT));
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_NE(ctx->dispatchTable.slots.glFlush, nullptr);   // the prototype is copied in again
  // A second scaling would turn 255 into 255 * 255 = 65025.
  EXPECT_EQ(ctx->currentScaledColor[0], 255.0f);          // not rescaled twice
}

// A beginState of 1 blocks the release and leaves the context current. The values 0 and 2 let it
// through: 2 is what make-current leaves, and other tests release in that state.
TEST_F(ContextLifecycle, ReleaseIsRefusedInsideBeginEnd) {
  RenderingContext* ctx = currentOnWindow(2);
  ctx->beginState = 1;
  EXPECT_FALSE(DrvReleaseContext(handle_));
  EXPECT_EQ(__glGetCurrentContext(), ctx);
  ctx->beginState = 0;
  EXPECT_TRUE(DrvReleaseContext(handle_));
}

int notices;
void countNotice(const void*) { ++notices; }

TEST_F(ContextLifecycle, MakeCurrentWithAListOpenInstallsTheCompileTableAndTellsTheLoader) {
  RenderingContext* ctx = currentOnWindow(2);
  // A nonzero listIndex is what marks a list as open. It is set by hand, with no list really
  // begun, and put back to 0 at the end for the same reason.
  ctx->listIndex = 5;
  ASSERT_TRUE(DrvReleaseContext(handle_));
  // The count is zeroed just before the set under test, so the single notice expected can come
  // only from that call.
  notices = 0;
  ASSERT_NE(DrvSetContext(dc_, handle_, countNotice), nullptr);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(ctx->executeTable, &ctx->savedImmediateTable);
  EXPECT_EQ(std::memcmp(&ctx->dispatchTable, &ctx->listCompileTable, sizeof ctx->dispatchTable), 0);
  ctx->listIndex = 0;
}

TEST_F(ContextLifecycle, SharingListsHandsTheFirstContextsNameSpacesToTheSecond) {
  RenderingContext* first = currentOnWindow(2);
  DHGLRC firstHandle = handle_;
  // Each context is released after its set-up, so neither is current when the lists are shared or
  // when the two are deleted.
  DrvReleaseContext(firstHandle);
  RenderingContext* second = currentOnWindow(2);
  DrvReleaseContext(handle_);
  // The name spaces must differ beforehand, or the equalities after sharing would prove nothing.
  ASSERT_NE(first->listNames, second->listNames);
  ASSERT_TRUE(DrvShareLists(firstHandle, handle_));
  EXPECT_EQ(second->listNames, first->listNames);
  EXPECT_EQ(second->listShared, first->listShared);
  EXPECT_EQ(second->textureNames, first->textureNames);
  // Both contexts now refer to the same name spaces, so deleting the first must leave the second
  // in a state in which it can still be deleted.
  EXPECT_TRUE(DrvDeleteContext(firstHandle));
  EXPECT_TRUE(DrvDeleteContext(handle_));
}
}  // namespace
