// The board context glue over a made-for-purpose context: the access
// check, address classes, register writers, the window clip, the
// procedures of the first make-current and the finish without the library.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include "board/command_buffer.h"
#include "board/hardware_access.h"
#include "board/register_shadow.h"
#include "board_glue.h"
#include "wgl_process.h"
#include "context_hooks.h"
#include "context_stand_in.h"
#include "ddraw_process.h"
#include "dispatch.h"

extern "C" void glFinish();
extern "C" void glFlush();

namespace {
class BoardGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx = stand_.ctx;
    // With this bias, window pixel 0 is 6144 in the context's coordinates, which is why the clip
    // boxes below are written as 6144 plus a pixel.
    ctx->windowBiasX = ctx->windowBiasY = 6144;
    ctx->windowBiasXf = ctx->windowBiasYf = 6144.0f;
    ctx->windowOffsetX = ctx->windowOffsetY = 6144;
    ctx->frontColorBuffer = &ctx->frontBuffer;
    ctx->backColorBuffer = &ctx->backBuffer;
    ctx->frontBuffer.header.description = &front_;
    ctx->backBuffer.header.description = &back_;
    // The back buffer is the one drawn, so a test chooses the address and pitch the registers get
    // through `back_`.
    ctx->drawColorBuffer = ctx->backColorBuffer;
    __glInitRegisterShadow(ctx);
  }
  void TearDown() override {
    videoBase = videoEnd = nullptr;
    nonLocalMemorySize = nonLocalCpuBase = nonLocalCpuEnd = nonLocalDeviceBase = 0;
  }
  ContextStandIn stand_;
  RenderingContext* ctx = nullptr;
  BufferDescription front_{}, back_{};
};

TEST_F(BoardGlue, TheAccessCheckRefusesUntilTheRegistersDescribeTheBufferDrawn) {
  // `count` is the number of accesses already held, and `frameIsDrawn` tells whether the registers
  // describe the buffer now drawn.
  struct Case {
    const char* name;
    int32_t count;
    bool frameIsDrawn;
    uint32_t flags;
    int answer;
    uint32_t flagsAfter;
  };
  // A held access wins over the other conditions: the first row passes with another buffer drawn
  // and the top bit set. A refusal for another buffer ORs 0x80000003 into the flags, so 0x8000000
  // becomes 0x88000003. Bit 0x8000000 lets a pending 0x2 pass.
  const Case cases[] = {
      {"access held", 1, false, 0x80000000u, TRUE, 0x80000000u},
      {"registers loaded", 0, true, 0x0, TRUE, 0x0},
      {"rebuild pending", 0, true, 0x80000000u, FALSE, 0x80000000u},
      {"reload pending", 0, true, 0x1, FALSE, 0x1},
      {"reload pending, 2", 0, true, 0x2, FALSE, 0x2},
      {"reload pending on a full-screen window", 0, true, 0x8000002u, TRUE, 0x8000002u},
      {"another buffer drawn", 0, false, 0x0, FALSE, 0x80000003u},
      {"another buffer drawn, full screen", 0, false, 0x8000000u, FALSE, 0x88000003u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx->boardAccessCount = c.count;
    ctx->boardFrameState = c.frameIsDrawn ? ctx->drawColorBuffer : ctx->frontColorBuffer;
    ctx->boardFlags = c.flags;
    ctx->hardwareAccessOpen = 0;
    EXPECT_EQ(__wglCheckBufferAccess(ctx), c.answer);
    EXPECT_EQ(ctx->boardFlags, c.flagsAfter);
    // A refusal leaves one hardware access open, which the end check has to give back; a granted
    // check opens none.
    EXPECT_EQ(ctx->hardwareAccessOpen, c.answer ? 0 : 1);
  }
}

TEST_F(BoardGlue, TheEndCheckReleasesOnlyTheOutermostRefusedAccess) {
  ctx->hardwareAccessOpen = 1;
  ctx->boardAccessCount = 1;
  EXPECT_TRUE(__wglEndBufferAccessCheck(ctx));
  __wglEndBufferAccess(ctx);
  EXPECT_EQ(ctx->boardAccessCount, 0);
  // With count 0 and a single hardware access open, the check answers FALSE and closes that access
  // itself.
  EXPECT_FALSE(__wglEndBufferAccessCheck(ctx));
  EXPECT_EQ(ctx->hardwareAccessOpen, 0);
  // Two open accesses mean this is not the outermost one, so the answer is TRUE although the count
  // is 0.
  ctx->hardwareAccessOpen = 2;
  EXPECT_TRUE(__wglEndBufferAccessCheck(ctx));
  __wglEndBufferAccess(ctx);   // nothing at count 0
  EXPECT_EQ(ctx->boardAccessCount, 0);
}

TEST_F(BoardGlue, TheBracketReloadsTheRegistersOnceWhenTheBoardCanDraw) {
  alignas(64) static uint8_t video[1 << 16];
  videoBase = video;
  videoEnd = video + sizeof video;
  // The offset 0x800 into video memory is the colour address expected in packet 4 below.
  back_.bufferBase = video + 0x800;
  back_.pitchElements = 512;
  ctx->boardUsable = 0x1;
  ctx->boardFlags = 0x3;
  __wglBeginBufferAccess(ctx);
  EXPECT_EQ(ctx->boardAccessByte, 1);
  EXPECT_EQ(ctx->boardFlags, 0u);
  EXPECT_EQ(ctx->registerShadow.packets[4].values[1], 0x800u);
  // Set again by hand: a nested begin that reloaded the registers would clear these bits.
  ctx->boardFlags = 0x3;
  __wglBeginBufferAccess(ctx);   // nested: nothing reloaded
  EXPECT_EQ(ctx->boardFlags, 0x3u);
  __wglEndBufferAccess(ctx);
  // The access byte follows the outermost bracket, so the inner end leaves it at 1.
  EXPECT_EQ(ctx->boardAccessByte, 1);
  __wglEndBufferAccess(ctx);
  EXPECT_EQ(ctx->boardAccessByte, 0);
}

TEST_F(BoardGlue, AddressesAreClassifiedAtFullWidthBeforeTheyAreNarrowed) {
  alignas(64) static uint8_t video[4096];
  alignas(64) static uint8_t agp[4096];
  videoBase = video;
  videoEnd = video + sizeof video;
  nonLocalMemorySize = sizeof agp;
  // The aperture's CPU bounds are 32-bit values, so an array above 4 GB is cut to its low word
  // here. The positive AGP check below therefore runs only when the array lies lower.
  nonLocalCpuBase = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(agp));
  nonLocalCpuEnd = nonLocalCpuBase + nonLocalMemorySize;
  nonLocalDeviceBase = 0xD0000000u;
  const bool agpBelow4G = reinterpret_cast<uintptr_t>(agp) <= 0xFFFFFFFFu;
  uint32_t value = 0;
  EXPECT_EQ(__wglClassifyAddress(video + 0x40, &value), kLocalVideoMemory);
  EXPECT_EQ(value, 0x40u);
  // The end is exclusive: the address one past the last byte is already outside.
  EXPECT_EQ(__wglClassifyAddress(video + sizeof video, &value), kUnreachableMemory);
  const auto before = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(video) - 1);
  EXPECT_EQ(__wglClassifyAddress(before, &value), kUnreachableMemory);
  if (agpBelow4G) {
    EXPECT_EQ(__wglClassifyAddress(agp + 0x10, &value), kAgpMemory);
    // This is the device base plus the offset 0x10, with the lowest bit set as well; the local
    // address above carries no such bit.
    EXPECT_EQ(value, 0xD0000011u);
  }
  // An address above 4 GB whose low word falls in the aperture is not in it.
  const uintptr_t high = (uintptr_t{1} << 32) + reinterpret_cast<uintptr_t>(agp) % (uintptr_t{1} << 32);
  EXPECT_EQ(__wglClassifyAddress(reinterpret_cast<void*>(high), &value), kUnreachableMemory);
}

TEST_F(BoardGlue, UnreachableBuffersLeaveTheRegistersAndTheRebuildPending) {
  alignas(64) static uint8_t video[1 << 16];
  static uint8_t elsewhere[64];
  videoBase = video;
  videoEnd = video + sizeof video;
  // Sets the rebuild bit, both reload bits and 0x4. Success clears all but 0x4, which stays for
  // the texture registers, loaded by another function.
  ctx->boardFlags = 0x80000007u;
  back_.bufferBase = elsewhere;
  EXPECT_FALSE(__wglSetBufferAddressRegisters(ctx));
  EXPECT_EQ(ctx->boardFlags, 0x80000007u);
  back_.bufferBase = video + 0x1000;
  back_.pitchElements = 1024;
  ctx->boardDirty = 0;
  // The box covers pixels 18 to 58 across and 0 to 30 down, right and bottom exclusive. The
  // registers take inclusive ends, hence 18 and 57 in one word, and rows 0 and 29 multiplied by
  // the pitch of 1024.
  ctx->clipBox[0] = 6144 + 18, ctx->clipBox[1] = 6144, ctx->clipBox[2] = 6144 + 58, ctx->clipBox[3] = 6144 + 30;
  EXPECT_TRUE(__wglSetBufferAddressRegisters(ctx));
  EXPECT_EQ(ctx->boardFlags, 0x4u);
  EXPECT_EQ(ctx->boardFrameState, ctx->drawColorBuffer);
  // The offset takes the window bias out again.
  EXPECT_EQ(ctx->boardWindowOffset[0], -6144.0f);
  EXPECT_EQ(ctx->boardWindowOffset[1], -6144.0f);
  const RegisterStatePacket& p4 = ctx->registerShadow.packets[4];
  const RegisterStatePacket& p6 = ctx->registerShadow.packets[6];
  EXPECT_EQ(p4.values[0], 1024u);      // 0x23 pitch
  EXPECT_EQ(p4.values[1], 0x1000u);    // 0xAE colour address
  EXPECT_EQ(p6.values[1], 18u | (57u << 16));
  EXPECT_EQ(p6.values[2], 0u);
  EXPECT_EQ(p6.values[3], 29u * 1024u);
  EXPECT_NE(ctx->boardDirty, 0);   // sent with the next reservation
}

TEST_F(BoardGlue, RegisterWritersMarkTheStateToBeSent) {
  back_.pitchElements = 64;
  // Cleared first, so that only the writer below can have set it.
  ctx->boardDirty = 0;
  __wglSetWindowRegisters(ctx);
  EXPECT_NE(ctx->boardDirty, 0);
}

TEST_F(BoardGlue, AViewportPartlyOutsideTheClipBoxTurnsTheScissorStageOnAndMarksValidation) {
  static int validations;
  validations = 0;
  // The hook is a plain function pointer, so the lambda cannot capture and the counter has to be
  // static.
  ctx->validateProc = [](RenderingContext*) { ++validations; };
  ctx->clipBox[0] = ctx->clipBox[1] = 6144;
  ctx->clipBox[2] = ctx->clipBox[3] = 6144 + 100;
  // The viewport covers exactly the clip box's 100 by 100 pixels, so no scissor stage is needed.
  ctx->viewport = {0, 0, 100, 100};
  ctx->noScissorStage = 0;
  __wglUpdateWindowClip(ctx);
  EXPECT_EQ(ctx->noScissorStage, 1);
  // Outside a primitive the change is only marked and no validation runs; the total of 1 checked
  // further down depends on that.
  EXPECT_EQ(ctx->beginState, 2);
  EXPECT_EQ(ctx->dirtyBits & 0x1, 0x1u);
  ctx->beginState = 1;
  ctx->dirtyBits = 0;
  // Starting 5 pixels left of the clip box is enough to need the scissor stage.
  ctx->viewport = {-5, 0, 100, 100};
  __wglUpdateWindowClip(ctx);
  EXPECT_EQ(ctx->noScissorStage, 0);
  EXPECT_EQ(validations, 1);       // inside glBegin/glEnd validation runs at once
  EXPECT_EQ(ctx->beginState, 1);
  ctx->dirtyBits = 0;
  __wglUpdateWindowClip(ctx);      // unchanged: nothing marked
  EXPECT_EQ(ctx->dirtyBits, 0u);
}

TEST_F(BoardGlue, MemoryDcContextsGetTheCoreFormsAndNothingToWaitFor) {
  VisualConfig memoryVisual{};
  memoryVisual.memoryDrawable = 1;
  DrawableBuffers drawable{};
  drawable.visualCopy = &memoryVisual;
  ctx->drawable = &drawable;
  __wglInstallBoardProcs(ctx);
  EXPECT_EQ(ctx->finishProc, &__glEmptyProc);
  EXPECT_EQ(ctx->flushProc, &__wglFlushCommands);
  EXPECT_EQ(ctx->finishForSwapProc, &__wglFinishBeforeSwap);
  EXPECT_EQ(ctx->scissorChanged, &__wglFlushAndRebindDrawBuffers);
  EXPECT_EQ(ctx->viewportChanged, &__wglRebindDrawBuffers);
  EXPECT_NE(ctx->validateProc, nullptr);
  // The visual is changed in place, so the second install sees the same drawable with only this
  // field different.
  memoryVisual.memoryDrawable = 0;
  __wglInstallBoardProcs(ctx);
  EXPECT_EQ(ctx->finishProc, &__wglFinishHardware);
  // The drawable and its visual are locals of this test, while the context lives on until the
  // fixture is destroyed.
  ctx->drawable = nullptr;
}

TEST_F(BoardGlue, ContextBuffersTakeTheAccessSlotsAndThePolygonOffsetOfTheDepthBuffer) {
  ctx->visualConfig.visualFlags.doubleBuffer = 1;
  ctx->visualConfig.visualFlags.hasDepth = 1;
  __wglInitContextBuffers(ctx);
  EXPECT_EQ(ctx->frontColorBuffer, &ctx->frontBuffer);
  EXPECT_EQ(ctx->backColorBuffer, &ctx->backBuffer);
  EXPECT_EQ(ctx->boardPolygonOffset, 1.0f / 4096.0f);
  EXPECT_EQ(ctx->boardBeginAccess, &__wglCheckBufferAccess);
  EXPECT_EQ(ctx->boardEndAccess, &__wglEndBufferAccessCheck);
  EXPECT_EQ(ctx->beginHardwareAccess, &__wglBeginBufferAccess);
  EXPECT_EQ(ctx->endHardwareAccess, &__wglEndBufferAccess);
  // All eleven low dirty bits are set, so the state they cover is validated again with the new
  // buffers.
  EXPECT_EQ(ctx->dirtyBits & 0x7FF, 0x7FFu);
  ctx->visualConfig.visualFlags.hasDepth = 0;
  __wglInitContextBuffers(ctx);
  EXPECT_EQ(ctx->boardPolygonOffset, 0.0f);   // finite: no NaN reaches a vertex word
}

// GL runs flush and finish at once even while a display list is being compiled, so both tables
// hold the same functions.
TEST(FlushFinishSlots, BothFillTheImmediateAndTheListCompileSlots) {
  EXPECT_EQ(ImmediatePrototypeTable.slots.glFlush, &glFlush);
  EXPECT_EQ(ImmediatePrototypeTable.slots.glFinish, &glFinish);
  EXPECT_EQ(ListCompilePrototypeTable.slots.glFlush, &glFlush);
  EXPECT_EQ(ListCompilePrototypeTable.slots.glFinish, &glFinish);
}

struct Calls {
  int flushes = 0, finishes = 0;
};
// Global because the hooks below are lambdas without captures; the test resets it before use.
Calls calls;

TEST_F(BoardGlue, WithoutTheLibrarysSwapEntryFinishIsAlwaysFull) {
  calls = Calls{};
  ctx->flushProc = [](RenderingContext*) { ++calls.flushes; };
  // The hooks count apart, so a finish cut down to a flush would show as 1 flush and 0 finishes.
  ctx->finishForSwapProc = [](RenderingContext*) { ++calls.finishes; };
  // Called from the test itself, the return address is not in the library's swap entry, so the
  // shortened finish must not be chosen.
  glFinish();
  EXPECT_EQ(calls.finishes, 1);
  EXPECT_EQ(calls.flushes, 0);
  glFlush();
  EXPECT_EQ(calls.flushes, 1);
}
}  // namespace
